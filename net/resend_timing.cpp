// Adaptive resend timing of reliable connections: the round-trip estimate
// taken from acknowledgements and the timeout derived from it.
#include "net/internal/reliable.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Longest round trip taken in, so that the estimate stays far from overflow.
constexpr int RTT_SAMPLE_MAX_MS = 60000;

long long clamp_to_rate(long long wait, const ConnSettings* settings) {
    return std::min<long long>(wait, settings->resend_rate);
}

// Smoothed round trip plus four deviations, rounded up to whole
// milliseconds, within the floor, doubled `backoff` times; resend_rate wins
// over the floor: it stays the longest wait.
int timeout_with(const ReliableConn* rc, int backoff, const ConnSettings* settings) {
    long long wait = rc->rtt_samples > 0 ? (rc->srtt8 + 4LL * rc->rttvar8 + 7) / 8 : INITIAL_RESEND_TIMEOUT_MS;
    wait = std::max<long long>(wait, RESEND_FLOOR_MS) << backoff;
    return static_cast<int>(clamp_to_rate(wait, settings));
}

}  // namespace

int resend_timeout(const ReliableConn* rc, const ConnSettings* settings) {
    if (!settings->adaptive_resend)
        return settings->resend_rate;
    return timeout_with(rc, rc->backoff, settings);
}

namespace {

// One sample into a mean and mean deviation in eighths, the first one
// setting both.
void smooth(int* mean8, int* deviation8, int sample_ms, bool first) {
    const int sample8 = std::clamp(sample_ms, 0, RTT_SAMPLE_MAX_MS) * 8;
    if (first) {
        *mean8 = sample8;
        *deviation8 = sample8 / 2;
        return;
    }
    // Gains of 1/4 for the deviation and 1/8 for the mean, rounded to nearest.
    *deviation8 = (3 * *deviation8 + std::abs(*mean8 - sample8) + 2) / 4;
    *mean8 = (7 * *mean8 + sample8 + 4) / 8;
}

}  // namespace

void resend_timing_sample(ReliableConn* rc, int rtt_ms) {
    // A rough first measurement gives way to the first real one.
    smooth(&rc->srtt8, &rc->rttvar8, rtt_ms, rc->rtt_samples == 0 || rc->rough);
    rc->rough = false;
    rc->unmeasured = 0;
    if (rc->rtt_samples < 0x7fffffff)
        rc->rtt_samples++;
    rc->backoff = 0;
}

bool small_flight(const ReliableConn* rc, int now, const ConnSettings* settings) {
    return settings->adaptive_resend && settings->small_flight_bytes > 0 && rc->rtt_samples > 0 &&
           rc->flight_bytes <= settings->small_flight_bytes && rc->unmeasured < SMALL_FLIGHT_UNMEASURED_MAX &&
           static_cast<long long>(now) - rc->last_ack_at <= SMALL_FLIGHT_HEARD_MS;
}

bool resend_timing_first_resent(ReliableConn* rc, long long since_first, const ConnSettings* settings) {
    if (!settings->adaptive_resend || (rc->rtt_samples > 0 && !rc->rough) || settings->small_flight_bytes <= 0 ||
        rc->flight_bytes > settings->small_flight_bytes)
        return false;
    resend_timing_sample(rc, static_cast<int>(std::min<long long>(since_first, INITIAL_RESEND_TIMEOUT_MS)));
    rc->rough = true;
    return true;
}

void resend_timing_loss_sample(ReliableConn* rc, bool lost) {
    rc->loss16 += ((lost ? 65536 : 0) - rc->loss16) >> LOSS_GAIN_SHIFT;
    if (rc->loss16 >= DUPLICATE_FROM_LOSS)
        rc->duplicating = true;
    else if (rc->loss16 < DUPLICATE_UNTIL_LOSS)
        rc->duplicating = false;
}

int transmission_copies(const ReliableConn* rc, int now, const ConnSettings* settings) {
    return rc->duplicating && small_flight(rc, now, settings) ? 2 : 1;
}

int small_flight_wait(const ReliableConn* rc, const ConnSettings* settings) {
    const long long timeout8 = rc->srtt8 + 4LL * rc->rttvar8 - rc->late_read8;
    const long long wait = std::max<long long>((timeout8 + 7) / 8, RESEND_FLOOR_MS);
    return static_cast<int>(clamp_to_rate(wait, settings));
}

void resend_timing_look(ReliableConn* rc, int now) {
    if (rc->looked && now == rc->last_look)
        return;  // the same reading: one look of the caller's
    rc->look_before = rc->looked ? rc->last_look : now;
    rc->last_look = now;
    rc->looked = true;
}

void resend_timing_read_sample(ReliableConn* rc, const SendSlot& slot, long long since_last) {
    // The acknowledgement came after the look before this one, or after the
    // transmission if that was later.
    long long late = 0;
    if (!rc->woken) {
        const long long unseen = std::max<long long>(static_cast<long long>(rc->look_before) - slot.last_sent, 0);
        late = std::clamp<long long>(since_last - unseen, 0, RTT_SAMPLE_MAX_MS);
    }
    const int late8 = static_cast<int>(late) * 8;
    rc->late_read8 = rc->rtt_samples <= 1 ? late8 : rc->late_read8 + (late8 - rc->late_read8) / 8;
}

void resend_timing_timed_out(ReliableConn* rc, SendSlot& slot, const ConnSettings* settings) {
    slot.wait = static_cast<int>(clamp_to_rate(2LL * slot.wait, settings));
    // The oldest message timing out is what TCP backs off on: later messages
    // start with the doubled wait until an acknowledgement measures again.
    // An acknowledgement of a resent message does not end it: if the round
    // trip has grown beyond the timeout, every message would be resent and
    // none could measure, unless the wait grows until one arrives in time.
    if (slot.seq == rc->send_base && rc->backoff < MAX_BACKOFF)
        rc->backoff++;
}

void resend_timing_resent_acknowledged(ReliableConn* rc, long long since_last, const ConnSettings* settings) {
    // After a resend caused by plain loss the acknowledgement follows within
    // a round trip; one that comes later suggests it answers an earlier
    // transmission of a link that has become slower than the estimate.
    if (since_last > timeout_with(rc, 0, settings) && rc->backoff < MAX_LATE_BACKOFF)
        rc->backoff++;
}

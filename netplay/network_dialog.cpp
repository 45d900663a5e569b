// The set-up's dialogs and message boxes, and the order in which they run.
#include "netplay/network_dialog.h"

#include "netplay/network_session.h"
#include "netplay/setup_choices.h"
#include "ui/dialog_input.h"
#include "ui/dialog_runner.h"
#include "ui/message_box.h"
#include "ui/press_latch.h"
#include "ui/text_list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The presses made during the set-up's waits, between its dialogs.
PressReader setup_presses;

constexpr std::int32_t DRIVER_LAYOUT[] = {
    WIDGET_LABEL,  1, 5,   20,   //
    WIDGET_LABEL,  2, 5,   100,  //
    WIDGET_FIELD,  5, 120,       //
    WIDGET_BUTTON, 3, 20,  160,  //
    WIDGET_BUTTON, 4, 140, 160,  //
    LAYOUT_END,
};

constexpr std::int32_t ADDRESS_LAYOUT[] = {
    WIDGET_LABEL,  1, 5,   20,  //
    WIDGET_FIELD,  5, 50,       //
    WIDGET_BUTTON, 2, 25,  90,  //
    WIDGET_BUTTON, 3, 175, 90,  //
    LAYOUT_END,
};

constexpr char PLAYER_COUNT_TEXTS[] = "Network game$Number of players:" "\xAC" "$Listen$";
constexpr std::int32_t PLAYER_COUNT_LAYOUT[] = {
    WIDGET_LABEL,  1, 10, 20,  //
    WIDGET_FIELD,  10, 40,     //
    WIDGET_BUTTON, 2, 10, 70,  //
    LAYOUT_END,
};


constexpr char LABEL_END_TEXT[] = {static_cast<char>(LABEL_END), '\0'};

int run_with_texts(const DialogForm& frame, const char* texts, size_t size) {
    return run_dialog(frame.layout, std::span<const char>(texts, size), frame.x1, frame.y1, frame.x2, frame.y2);
}

// Field 0 of the dialog that has just ended.
const char* field_text(char (&out)[DIALOG_ITEM_BUFFER]) {
    text_list_get(dialog_entry_list, out, 0);
    return out;
}

// A label text: the words and LABEL_END.
const char* label(const char* words, char (&out)[DIALOG_ITEM_BUFFER]) {
    std::snprintf(out, sizeof out, "%s%s", words, LABEL_END_TEXT);
    return out;
}

// The driver dialog: 1 when driver 3 was chosen and has started.
int choose_driver(char (&texts)[NETWORK_TEXTS_SIZE], const SetupHooks& hooks) {
    DriverNameEntry* names = drivers_name_table(drivers_detect(drivers_registered()));
    char list[DRIVER_LIST_SIZE];
    build_driver_list(names, list, sizeof list);
    text_list_blank(texts, sizeof texts, NETWORK_TEXTS_ITEMS);
    text_list_set("Available Network Drivers", texts, 0);
    text_list_set(list, texts, 1);
    char words[DIALOG_ITEM_BUFFER];
    text_list_set(label("Enter selection:", words), texts, 2);
    text_list_set("Continue", texts, 3);
    text_list_set("Cancel", texts, 4);
    const int result = run_with_texts(DRIVER_DIALOG_FRAME, texts, sizeof texts);
    delete[] names;
    if (result == DRIVER_DIALOG_CANCEL || result == DIALOG_CLOSED)
        return 0;
    char typed[DIALOG_ITEM_BUFFER];
    if (!driver_choice_offered(field_text(typed))) {
        setup_tell(hooks, NOTICE_MODE_UNAVAILABLE);
        return 0;
    }
    DriverSet* chosen = driverset_create();
    if (chosen == nullptr)
        return 0;
    driverset_add(chosen, DRIVER_ID_WINSOCK_WIN);
    const DriverSet* started = drivers_start(chosen);
    driverset_destroy(chosen);
    if (started == nullptr || !driverset_contains(started, DRIVER_ID_WINSOCK_WIN)) {
        setup_tell(hooks, NOTICE_DRIVER_FAILED);
        return 0;
    }
    return 1;
}

// The address dialog: 1 with the address (empty for the server) in out.
int ask_address(char (&texts)[NETWORK_TEXTS_SIZE], char (&out)[NET_ADDRESS_SIZE]) {
    text_list_blank(texts, sizeof texts, NETWORK_TEXTS_ITEMS);
    text_list_set("Connecting", texts, 0);
    char words[DIALOG_ITEM_BUFFER];
    text_list_set(label("Enter IP Address (blank to be server)", words), texts, 1);
    text_list_set("Continue", texts, 2);
    text_list_set("Cancel", texts, 3);
    const int result = run_with_texts(ADDRESS_DIALOG_FRAME, texts, sizeof texts);
    if (result == ADDRESS_DIALOG_CANCEL || result == DIALOG_CLOSED)
        return 0;
    char typed[DIALOG_ITEM_BUFFER];
    network_address_from_entry(field_text(typed), out, sizeof out);
    return 1;
}

int serve_game(const SetupHooks& hooks) {
    run_dialog_form(PLAYER_COUNT_DIALOG);  // ended by "Listen" or not, the field is read
    char typed[DIALOG_ITEM_BUFFER];
    const int count = parse_player_count(field_text(typed));
    return host_network_game(DRIVER_ID_WINSOCK_WIN, count, net_game, hooks);
}

}  // namespace

constinit const DialogForm DRIVER_DIALOG_FRAME = {DRIVER_LAYOUT, {}, 100, 100, 475, 300};
constinit const DialogForm ADDRESS_DIALOG_FRAME = {ADDRESS_LAYOUT, {}, 100, 100, 475, 225};
constinit const DialogForm PLAYER_COUNT_DIALOG = {PLAYER_COUNT_LAYOUT, PLAYER_COUNT_TEXTS, 100, 100, 450, 220};

const SetupHooks GAME_SETUP_HOOKS = {show_setup_notice, setup_waits_given_up, connect_progress_dot, setup_sleep,
                                     nullptr, show_setup_notice_about};

void show_setup_notice(int notice) {
    show_setup_notice_about(notice, "");
}

void show_setup_notice_about(int notice, const char* detail) {
    // Notices may follow one another under the same button ("Found 1st
    // player!", then "Press OK to start game"); the click that closed one is
    // that box's alone and never closes the next.
    // Every notice is a label text: it ends with LABEL_END.
    char words[DIALOG_ITEM_BUFFER];
    char text[DIALOG_ITEM_BUFFER];
    setup_notice_text_about(notice, detail, words, sizeof words);
    message_box(setup_notice_title(notice), label(words, text), MESSAGE_OK);
}

int setup_waits_given_up() {
    const DialogInput& input = dialog_input();
    // A tap of KEY_TILDE between two looks counts as well as a hold.
    const int tapped = take_presses(setup_presses, KEY_TILDE) > 0;
    return tapped || input.key_down(KEY_TILDE) != 0 || input.closing() != 0 ? 1 : 0;
}

void setup_sleep(int ms) {
    dialog_input().sleep(ms);
}

int connect_progress_dot() {
    std::fputc('.', stdout);
    std::fflush(stdout);
    return 0;
}

void network_dialog() {
    network_dialog_with(GAME_SETUP_HOOKS);
}

namespace {

// The set-up's steps, from the driver dialog to the last notice.
void network_setup_run(const SetupHooks& hooks) {
    char driver_texts[NETWORK_TEXTS_SIZE];
    if (!choose_driver(driver_texts, hooks))
        return;
    char address_texts[NETWORK_TEXTS_SIZE];
    char address[NET_ADDRESS_SIZE];
    if (!ask_address(address_texts, address))
        return;
    const int result = address[0] != '\0' ? join_network_game(DRIVER_ID_WINSOCK_WIN, address, net_game, hooks)
                                           : serve_game(hooks);
    if (result == SETUP_OK) {
        setup_tell(hooks, NOTICE_CONNECTED);
        return;
    }
    // A server that never answered, or one with no free seat: said with
    // its address, and the set-up fails with every slot empty.
    if (result == SETUP_NO_ANSWER || result == SETUP_GAME_FULL) {
        setup_tell_about(hooks, result == SETUP_NO_ANSWER ? NOTICE_NO_ANSWER : NOTICE_GAME_FULL, address);
        leave_network_game();
        return;
    }
    setup_tell(hooks, NOTICE_FAILED);
    leave_network_game();
}

}  // namespace

void network_dialog_with(const SetupHooks& hooks) {
    // The set-up reuses the connection slots: a running game is left first.
    if (net_player_count != 0)
        leave_network_game();
    press_reader_begin(setup_presses);
    network_setup_run(hooks);
    press_reader_end(setup_presses);
}

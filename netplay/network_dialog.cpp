// The set-up's dialogs and message boxes, and the order in which they run.
#include "netplay/network_dialog.h"

#include "net/discovery_settings.h"
#include "netplay/discovery_search.h"
#include "netplay/game_discovery.h"
#include "netplay/network_session.h"
#include "netplay/network_timer.h"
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
    WIDGET_BUTTON, 4, 325, 90,  //
    LAYOUT_END,
};

// "Games found": one label button per game (items 1 to 6), "Back" (item 7).
constexpr std::int32_t FOUND_LAYOUT[] = {
    WIDGET_LABEL_BUTTON, 1, 10, 30,   //
    WIDGET_LABEL_BUTTON, 2, 10, 55,   //
    WIDGET_LABEL_BUTTON, 3, 10, 80,   //
    WIDGET_LABEL_BUTTON, 4, 10, 105,  //
    WIDGET_LABEL_BUTTON, 5, 10, 130,  //
    WIDGET_LABEL_BUTTON, 6, 10, 155,  //
    WIDGET_BUTTON,       7, 10, 190,  //
    LAYOUT_END,
};
constexpr std::int32_t FOUND_LAYOUT_ENTRY_WORDS = 4;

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
    std::snprintf(out, sizeof out, "%.*s%s", static_cast<int>(sizeof out) - 2, words, LABEL_END_TEXT);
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

int (*search_targets_used)(uint32_t* out, int max) = nullptr;

// The games a search found, as buttons: 1 with the chosen game's address in
// out, 0 for "Back" (or the dialog closed: *closed 1).
int choose_found_game(const FoundGame* games, int count, char (&out)[NET_ADDRESS_SIZE], bool* closed) {
    // The layout holds as many game buttons as were found, then "Back".
    std::int32_t layout[sizeof FOUND_LAYOUT / sizeof FOUND_LAYOUT[0]];
    int used = 0;
    for (int i = 0; i < count && i < FOUND_GAMES_SHOWN; i++)
        for (int w = 0; w < FOUND_LAYOUT_ENTRY_WORDS; w++)
            layout[used++] = FOUND_LAYOUT[i * FOUND_LAYOUT_ENTRY_WORDS + w];
    for (int w = 0; w < FOUND_LAYOUT_ENTRY_WORDS; w++)
        layout[used++] = FOUND_LAYOUT[FOUND_GAMES_SHOWN * FOUND_LAYOUT_ENTRY_WORDS + w];
    layout[used++] = LAYOUT_END;
    static char texts[NETWORK_TEXTS_SIZE];
    text_list_blank(texts, sizeof texts, NETWORK_TEXTS_ITEMS);
    text_list_set("Games found", texts, 0);
    char words[DIALOG_ITEM_BUFFER];
    char line[FOUND_GAME_TEXT_SIZE];
    for (int i = 0; i < count && i < FOUND_GAMES_SHOWN; i++) {
        found_game_text(games[i], line, sizeof line);
        text_list_set(label(line, words), texts, 1 + i);
    }
    text_list_set("Back", texts, 1 + FOUND_GAMES_SHOWN);
    const int shown = count < FOUND_GAMES_SHOWN ? count : FOUND_GAMES_SHOWN;
    const int result = run_dialog(std::span<const std::int32_t>(layout, used), std::span<const char>(texts, sizeof texts),
                                  FOUND_DIALOG_FRAME.x1, FOUND_DIALOG_FRAME.y1, FOUND_DIALOG_FRAME.x2,
                                  FOUND_DIALOG_FRAME.y2);
    *closed = result == DIALOG_CLOSED;
    if (result < 1 || result > shown)
        return 0;
    found_game_address(games[result - 1], out, sizeof out);
    return 1;
}

// "Search": the games that answer within SEARCH_MS; 1 with the chosen one's
// address in out, 0 to go back to the address dialog (*closed 1: the
// program is asked to end).
int search_and_choose(const SetupHooks& hooks, char (&out)[NET_ADDRESS_SIZE], bool* closed) {
    FoundGame games[FOUND_GAMES_MAX];
    SearchHooks search{};
    search.give_up = hooks.give_up;
    search.targets = search_targets_used;
    const int count = search_for_games(netlib_discovery_port(), SEARCH_MS, games, FOUND_GAMES_MAX, search);
    if (count <= 0) {
        setup_tell(hooks, NOTICE_NO_GAMES);
        return 0;
    }
    return choose_found_game(games, count, out, closed);
}

// The address dialog: 1 with the address (empty for the server) in out,
// typed or chosen among the games a search found.
int ask_address(char (&texts)[NETWORK_TEXTS_SIZE], char (&out)[NET_ADDRESS_SIZE], const SetupHooks& hooks) {
    for (;;) {
        text_list_blank(texts, sizeof texts, NETWORK_TEXTS_ITEMS);
        text_list_set("Connecting", texts, 0);
        char words[DIALOG_ITEM_BUFFER];
        text_list_set(label("Enter IP Address (blank to be server)", words), texts, 1);
        text_list_set("Continue", texts, 2);
        text_list_set("Cancel", texts, 3);
        text_list_set("Search", texts, 4);
        const int result = run_with_texts(ADDRESS_DIALOG_FRAME, texts, sizeof texts);
        if (result == ADDRESS_DIALOG_CANCEL || result == DIALOG_CLOSED)
            return 0;
        if (result != ADDRESS_DIALOG_SEARCH) {
            char typed[DIALOG_ITEM_BUFFER];
            network_address_from_entry(field_text(typed), out, sizeof out);
            return 1;
        }
        bool closed = false;
        if (search_and_choose(hooks, out, &closed))
            return 1;
        if (closed)
            return 0;
    }
}

int serve_game(const SetupHooks& hooks) {
    run_dialog_form(PLAYER_COUNT_DIALOG);  // ended by "Listen" or not, the field is read
    char typed[DIALOG_ITEM_BUFFER];
    const int count = parse_player_count(field_text(typed));
    // Searches are answered while the game serves; a discovery port that
    // cannot be had leaves the game unlisted but playable.
    net_game_open_discovery(net_game, netlib_discovery_port(), "",
                            net_game.world != nullptr ? net_game.world->map_name : "");
    return host_network_game(DRIVER_ID_WINSOCK_WIN, count, net_game, hooks);
}

}  // namespace

constinit const DialogForm DRIVER_DIALOG_FRAME = {DRIVER_LAYOUT, {}, 100, 100, 475, 300};
constinit const DialogForm ADDRESS_DIALOG_FRAME = {ADDRESS_LAYOUT, {}, 100, 100, 550, 225};
constinit const DialogForm FOUND_DIALOG_FRAME = {FOUND_LAYOUT, {}, 60, 100, 580, 340};

void set_search_targets(int (*targets)(uint32_t* out, int max)) {
    search_targets_used = targets;
}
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
    if (!ask_address(address_texts, address, hooks))
        return;
    const int result = address[0] != '\0' ? join_network_game(DRIVER_ID_WINSOCK_WIN, address, net_game, hooks)
                                           : serve_game(hooks);
    if (result == SETUP_OK) {
        // The game runs from now on, also while the notice is up.
        network_timer_follow(true);
        setup_tell(hooks, NOTICE_CONNECTED);
        return;
    }
    // A server that never answered, or one with no free seat: said with
    // its address, and the set-up fails with every slot empty.
    if (result == SETUP_NO_ANSWER || result == SETUP_GAME_FULL || result == SETUP_UNKNOWN_HOST) {
        const int notice = result == SETUP_NO_ANSWER   ? NOTICE_NO_ANSWER
                           : result == SETUP_GAME_FULL ? NOTICE_GAME_FULL
                                                       : NOTICE_UNKNOWN_HOST;
        setup_tell_about(hooks, notice, address);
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

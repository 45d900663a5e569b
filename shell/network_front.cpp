// Events, names, chat and the host's map between network play and the game.
#include "shell/network_front.h"

#include "editor/map_editor.h"
#include "game/chat_line.h"
#include "game/console.h"
#include "netplay/net_event_words.h"
#include "netplay/net_game_front.h"
#include "netplay/network_session.h"
#include "ui/message_box.h"
#include "world/map_image.h"

#include <cstdio>

namespace {

// Connects the network game to the console, the player records, the chat line and the editor.
// network_front_install hooks chat up once; network_front_step then polls events, shows them,
// refreshes names and last handles a lost server. While net_player_count is 0, sending, name
// copying, leaving and map sharing are skipped.
void send_chat(const char* text) {
    if (net_player_count != 0)
        net_game_say(net_game, text);
}

void copy_names() {
    char names[PLAYER_COUNT][EXT_TEXT_SIZE] = {};
    net_game_names(net_game, names);
    for (int p = FIRST_REMOTE_PLAYER; p <= PLAYER_COUNT; p++)
        std::snprintf(player(p).name, PLAYER_TEXT_SIZE, "%s", names[p - 1]);
}

void leave_for_good(int why) {
    leave_network_game();
    char text[256];
    std::snprintf(text, sizeof text, "%s\xAC", server_gone_text(why));
    message_box(server_gone_title(), text, MESSAGE_OK);
}

MapImage before_editing;

}  // namespace

void network_front_install() {
    set_chat_sent_hook(send_chat);
}

void network_front_step() {
    NetEvent events[NET_EVENT_QUEUE];
    const int n = net_game_poll(net_game, events, NET_EVENT_QUEUE);
    // The loss is only noted in the loop and acted on after it, so events polled behind it are
    // still handled before the box opens.
    int gone = 0;
    for (int i = 0; i < n; i++) {
        char line[EVENT_LINE_SIZE];
        if (event_console_line(events[i], line, sizeof line))
            console_add(line);
        if (events[i].kind == NET_EVENT_SERVER_GONE)
            gone = events[i].value;
    }
    if (net_player_count != 0)
        copy_names();
    if (gone != 0 && net_player_count != 0 && is_client == 1)
        leave_for_good(gone);
}

void edit_map_and_share() {
    // The image must be taken before the editor runs, as comparing with it is what shows a change.
    map_image_take(before_editing);
    map_editor();
    if (net_player_count != 0 && is_client == 0 && !map_image_matches(before_editing, world_model))
        net_game_share_map(net_game);
}

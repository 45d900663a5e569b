// The editors' one session.
#include "editor/editor_session.h"

EditorSession editor_session;
std::int32_t& editor_view_x = editor_session.view_x;
std::int32_t& editor_view_y = editor_session.view_y;

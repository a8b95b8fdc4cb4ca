/*
 * Writes the panel's three captions afresh each frame from the settings, the client's state and
 * the note the entry leaves. A reason in that note goes before the client's state on the status
 * line, whether the board is on or off.
 */
#include "game/ui/board_options.h"

#include <cctype>

#include "game/ui/board_line.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {RS_FIELD(board_options, name_text, rs::Scene),
                                    RS_FIELD(board_options, server_text, rs::Scene),
                                    RS_FIELD(board_options, status_text, rs::Scene)};
static const rs::Method kMethods[] = {RS_METHOD(board_options, Open), RS_METHOD(board_options, Close)};
RS_REGISTER(board_options, rs::Role, kFields, kMethods)

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 are where char is signed.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void board_options::frame() {
  const rs::Settings& s = rs::settings();
  showText(name_text, s.boardName.empty() ? "NONE YET" : s.boardName);
  // An address reads as the player typed it: the scheme only when it is https.
  std::string server = s.boardServer;
  // Searching back from position 0 can match only at the start, so this is a prefix test, and 7 is
  // the prefix's length.
  if (server.rfind("http://", 0) == 0) server.erase(0, 7);
  showText(server_text, !server.empty() ? server : rs::servedPage() ? "THIS PAGE'S SERVER" : "NONE");
  const std::string& why = rs::state<BoardEntryNote>().why;
  showText(status_text, !why.empty() ? upper(why) : s.onlineBoard ? boardLine(rs::board()) : "ONLINE BOARD OFF");
}

void board_options::Open() {
  // The note outlives the panel, so without this a reason from an earlier visit would show again.
  rs::state<BoardEntryNote>().why.clear();
  object().setOn(true);
  frame();
}

void board_options::Close() { object().setOn(false); }

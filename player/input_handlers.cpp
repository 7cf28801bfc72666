// The picture area's key and pointer handlers: they write the player state and return.
#include "player/quillomat.h"
#include "player/sequences.h"

namespace quillomat {

// Commands only wait in n for the next turn(), so the last one typed before it wins.
void Quillomat::Picture1_KeyPress(char16_t KeyAscii) {
  if (KeyAscii == 27) platform_.end();
  if (KeyAscii == u'-') n = command::step_back_and_run_backwards;
  if (KeyAscii == u'+' || KeyAscii == u',') n = command::step_forwards_and_run_forwards;
  if (KeyAscii == u'/') n = command::stop_or_step_back;
  if (KeyAscii == u'*' || KeyAscii == u'.') n = command::stop_or_step_forwards;
  if (KeyAscii == u' ') {
    // l is left alone: paused at 23, the switch to v3 = 27 gives 50, past the table, and turn()
    // folds l to 23 % 18 = 5.
    vv = static_cast<std::int16_t>((vv + 1) % 3);
    v1 = sequences[vv].v1;
    v2 = sequences[vv].v2;
    v3 = sequences[vv].v3;
  }
}

void Quillomat::Picture1_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
  if (nm == 0) k = X * 60.0f * Y;
  if (nm != 0) {
    k = 10000;
    // An unchanged Y counts as forwards.
    n = Y >= yyy ? command::stop_or_step_forwards : command::stop_or_step_back;
    yyy = Y;
  }
}

// Testing nm before and after the toggle makes each click either save or restore, never both.
void Quillomat::Picture1_Click() {
  if (nm == 0) {
    n1 = n;
    mm1 = mm;
    m1 = m;
  }
  nm = static_cast<std::int16_t>((nm + 1) % 2);
  if (nm == 0) {
    n = n1;
    mm = mm1;
    m = m1;
  }
}

void Quillomat::Picture1_DblClick() {
  platform_.end();
}

}  // namespace quillomat

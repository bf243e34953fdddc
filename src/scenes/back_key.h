// What the back key (Escape on the desktop) does on the game's own screens, the same on every
// host: it presses the first of the table of bests' Close, the screen's back button (a panel open
// on the menu), the pause panel's Resume, the review's Close and the game-over panel's Home, as a
// tap on it would, whatever finger is down; during a run with none of them it pauses the run; on
// the menu itself it does nothing, and over the offer of an unfinished run it does nothing but
// keep the offer (it is taken, so the host does not leave). The desktop's Escape, the phone's back
// key and its back callback (nativeBackInvoked) all come here.
#pragma once

namespace BackKey {

// False when back had nothing to do.
bool press();

} // namespace BackKey

// The desktop host's check of an asset pack before the game starts: both sprite sheets, the
// pictures they name and the game's font must load, so a broken pack stops the run with one line
// instead of playing an empty game. The engine itself logs and goes on, as on a device.
#pragma once

#include <string>

// True when the sheets "Main.plist" and "Misc.plist" in the directory each give frames, their
// pictures are regular files inside the pack whose headers declare PNGs the renderer draws (at most
// 8192 a side; the pixels are decoded once, when a frame of the sheet is first drawn), and
// "fonts/Marker Felt.ttf" opens or is absent (a system font then stands in). Otherwise false, with
// `problem` naming the file and what is wrong with it. A sheet that lost a single frame passes: that
// frame is the cache's to report when the game asks for it. The further sheets the pack's manifest
// ("Sheets.txt") names are checked as these two are. Sets the engine's asset directory and
// the frame cache's search path to the directory.
bool checkAssets(const std::string& directory, std::string& problem);

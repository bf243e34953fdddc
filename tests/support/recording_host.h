// A host for the wrapper tests: the host calls and the services kit, each recorded as one line
// ("showPopUp|3|1|2") in call order. Owns the list of recorded calls.
#pragma once

#include <string>
#include <vector>

namespace recording {

const std::vector<std::string>& calls();
// Empties the list and makes videos and the game service available again.
void clearCalls();

// What AdColony::canShowVideo answers (true until set), and how often it was asked. The question
// is not one of the recorded calls, which list what the game makes happen.
void setVideoAvailable(bool available);
int videoQuestions();
// What GooglePlayServices::hasGameService answers (true until set).
void setGameService(bool present);

} // namespace recording

// The native entry point of the Android library: runs once from JNI_OnLoad, on the thread that
// loads the library, and creates the one application object, which nothing ever deletes.
#include "engine/core/log.h"
#include "engine/jni/jni_helper.h"
#include "scenes/game_app.h"

void jniMain(JNIEnv* /*env*/) {
    engine::androidLog(engine::LogPriority::Debug, "main", "jniMain: creating the application");
    // Constructing it registers it with the engine as the running application; the launch handler
    // runs later, once the rendering surface exists.
    new GameApp();
}

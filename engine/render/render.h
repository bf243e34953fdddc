// Everything a host needs to draw the node tree: starting SDL's parts, the window and offscreen
// targets, and the node renderer.
#pragma once

#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_target.h"
#include "engine/render/window_target.h"

// The whole CLAP 1.2.10 C ABI subset this plug-in speaks, in one include.
#pragma once

#include "plugin/clap/ClapCore.h"
#include "plugin/clap/ClapEvents.h"
#include "plugin/clap/ClapExtensions.h"
#include "plugin/clap/ClapGui.h"
#include "plugin/clap/ClapParams.h"
#include "plugin/clap/ClapPresetDiscovery.h"
#include "plugin/clap/ClapProcess.h"
#include "plugin/clap/ClapState.h"

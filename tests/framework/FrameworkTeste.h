#pragma once
// What every framework test needs: its own settings file, scripted dialogs and the
// framework's test mode.

#include "AmbienteFramework.h"

#include <gtest/gtest.h>

#pragma once

#include "data/AppSettings.h"

// Puts the connection settings back as they were when it goes, so no later
// test of the run opens a folder of a test that is gone.
struct ConnectionSettingsGuard {
    ConnectionSettings saved = ConnectionSettings::read();
    ~ConnectionSettingsGuard()
    {
        saved.writeServer();
        saved.writeChoice();
    }
};

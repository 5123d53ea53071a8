#pragma once

#include "data/AppSettings.h"
#include "data/Database.h"

#include <memory>

// The data module: the one connection of the open account set, from the
// login to the end of the program. Windows are handed its Database.
class DataModule {
public:
    // Opens the configured account set; throws DbError when it cannot be
    // reached or is not an account set.
    void connect(const ConnectionSettings &settings);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    Database &db() { return *db_; }

private:
    std::unique_ptr<Database> db_;
};

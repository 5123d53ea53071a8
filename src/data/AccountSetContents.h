#pragma once

#include <QString>

#include <functional>

class Database;

// What a new account set is filled with, and what a restored one must pass,
// beyond the tables and system rows this layer knows. The print templates,
// the look-up reference tables and the running balances belong to the
// subsystems above; each program hands them in once at start-up
// (InstallAccountSetContents), so this layer never reaches up for them.
struct AccountSetContents {
    // Fills a new set; runs inside its initialisation.
    std::function<void(Database &)> seed;
    // The first account whose stored balances disagree with its rows, as
    // words for a message; empty when every account agrees.
    std::function<QString(Database &)> wrongBalances;
};

void SetAccountSetContents(AccountSetContents contents);

// Throws DbError when nothing was handed in: a set made without its
// templates, or restored unchecked, would look sound.
const AccountSetContents &RequiredAccountSetContents();

#pragma once

// Hands the data layer what a new account set is filled with (system print
// templates, reference tables) and how a restored one's running balances
// are checked. Every program calls it once before it opens or makes a set.
void InstallAccountSetContents();

#pragma once

// Hangs the print-template service onto every list window's print commands.
void InstallListPrinting();

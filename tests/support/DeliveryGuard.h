#pragma once

#include <functional>

// Test programs deliver events through a plain application; a window test
// that checks the program's command guard routes every delivery through it.
using DeliveryGuard = bool (*)(const std::function<bool()> &deliver);
void SetDeliveryGuard(DeliveryGuard guard);

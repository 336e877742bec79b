// The game's own code asking which platform it is built for: the check must refuse it.
#include "framework/platform/Port.h"
#ifdef _WIN32
#endif

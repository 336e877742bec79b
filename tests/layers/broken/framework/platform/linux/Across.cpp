// The Linux port reaching into the browser's: the check must refuse it.
#include "framework/platform/web/BrowserPage.h"

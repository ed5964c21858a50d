/* The generator and services headers are plain C: a module written in C
 * builds against them. */
#include "quicklook/QuickLookGeneratorPlugin.h"
#include "quicklook/TLQuickLookServices.h"

int quicklook_c_headers_table_size(void);

int quicklook_c_headers_table_size(void) {
    QuickLookGeneratorInterface table = {0};
    QuickLookGeneratorPluginType instance = {&table, 0, 1};
    return (int)(sizeof table / sizeof(void*)) + (int)instance.refCount;
}

/*
 * Holds the single settings object, built with its defaults on first use.
 */
#include "platform/print/PrinterSettings.h"

TPrinterSettings& PrinterSettingsInstance()
{
    static TPrinterSettings settings;
    return settings;
}

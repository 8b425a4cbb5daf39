#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Scanning through SANE. Each call initialises SANE and exits it again, so
// the scanners plugged in since the last call are seen and the settings in
// SANE_CONFIG_DIR are read afresh.
namespace SaneScanner {

struct Device {
    QString name; // what sane_open takes
    QString title; // vendor and model, as the operator knows the scanner
};

// The scanners on this workstation; empty when SANE finds none or cannot start.
QList<Device> ListDevices();

struct ScanResult {
    QImage image; // null when the scan failed
    QString error;
};

// Scans one page from the device in its current settings. Blocks until the
// page has been read; run it beside the window.
ScanResult ScanPage(const QString &deviceName);

} // namespace SaneScanner

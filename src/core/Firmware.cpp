/*
 * Maps a gateway firmware version number to the counts the tool uses, and narrows products after
 * the handshake.
 */
#include "core/Firmware.h"


FirmwareFeatures FeaturesForVersion(int n)
{
    FirmwareFeatures f{};
    // Version 208 has no fifth point, though it is 110 or above.
    f.hasPoint5 = n >= 110 && n != 208;
    f.addressCount = f.hasPoint5 ? 24 : 16;
    f.productCount = n >= 107 ? 20 : 10;
    // For version 311: 24 addresses + 20 products + 1 = 45, then 46 with ten points.
    f.progressTotal = f.addressCount + f.productCount + 1;
    f.hasTenPoints = n > 310;
    if (f.hasTenPoints)
        ++f.progressTotal;
    return f;
}

FirmwareFeatures AfterHandshake(const FirmwareFeatures &features)
{
    constexpr int handshakeProducts = 10;
    FirmwareFeatures f = features;
    f.productCount = handshakeProducts;
    f.progressTotal = ProgressBase + handshakeProducts;
    return f;
}

/*
 * Turns transaction options into the byte block that the client library takes when a transaction
 * starts, and builds options from the numeric masks described with fromMask. A block holds the
 * version byte and one isolation code, then the access mode, the lock-wait codes, any extra flags
 * and one entry per reserved table.
 */
#include "fb/TransactionOptions.h"

#include "fb/ClientApi.h"

namespace fb {

// Keeps the literal 20 used by noAutoUndo() equal to the library's own code.
static_assert(isc_tpb_no_auto_undo == 20, "noAutoUndo() writes the code itself");

TransactionOptions TransactionOptions::fromMask(uint32_t mask) {
    auto bit = [mask](int i) { return (mask & (1u << i)) != 0; };
    TransactionOptions o;
    // 0x1FFFFE covers bits 1 through 20, so a mask with only bit 0 or higher bits set keeps the
    // default. Example: mask 132 = 4 + 128 sets bits 2 and 7, which gives concurrency (neither 15
    // nor 1 is set) and NoWait.
    if ((mask & 0x1FFFFEu) == 0) return o;  // nothing asked: the server's default
    o.serverDefault = false;
    if (bit(15)) o.isolation = Isolation::ReadCommitted;
    else if (bit(1)) o.isolation = Isolation::Consistency;
    else o.isolation = Isolation::Concurrency;
    if (bit(18)) o.recordVersion = false;
    if (bit(17)) o.recordVersion = true;
    if (bit(7)) o.lockWait = LockWait::NoWait;
    if (bit(6)) o.lockWait = LockWait::Wait;
    // The access is read-only only when read is set and write is not; when both are set, write
    // wins.
    o.readOnlyAccess = bit(8) && !bit(9);
    // shared/protected/exclusive (3..5) and lock_read/lock_write (10, 11) need a table
    // name, which a mask cannot give: they are left out.
    for (int i : {12, 13, 14, 16, 19, 20})
        if (bit(i)) o.extraFlags.push_back(uint8_t(i));
    return o;
}

std::string TransactionOptions::parameterBlock() const {
    std::string tpb;
    if (serverDefault) return tpb;
    tpb += char(isc_tpb_version3);
    switch (isolation) {
        case Isolation::Concurrency: tpb += char(isc_tpb_concurrency); break;
        case Isolation::Consistency: tpb += char(isc_tpb_consistency); break;
        case Isolation::ReadCommitted:
            tpb += char(isc_tpb_read_committed);
            tpb += char(recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
    }
    tpb += char(readOnlyAccess ? isc_tpb_read : isc_tpb_write);
    switch (lockWait) {
        case LockWait::Wait: tpb += char(isc_tpb_wait); break;
        case LockWait::NoWait: tpb += char(isc_tpb_nowait); break;
        case LockWait::Timeout: {
            tpb += char(isc_tpb_wait);
            tpb += char(isc_tpb_lock_timeout);
            // Seconds below 1 become 1. The value follows a length byte of 4 in little-endian
            // order, so 300 gives 0x2C, 0x01, 0, 0.
            const uint32_t s = uint32_t(lockTimeoutSeconds < 1 ? 1 : lockTimeoutSeconds);
            tpb += char(4);
            for (int i = 0; i < 4; ++i) tpb += char((s >> (8 * i)) & 0xFF);
            break;
        }
    }
    for (uint8_t f : extraFlags) tpb += char(f);
    for (const auto& r : reservations) {
        tpb += char(r.write ? isc_tpb_lock_write : isc_tpb_lock_read);
        // Each reservation is written as its lock code, a one-byte name length, the name, and then
        // the protected or shared code.
        tpb += char(r.table.size());
        tpb += r.table;
        tpb += char(r.protect ? isc_tpb_protected : isc_tpb_shared);
    }
    return tpb;
}

}  // namespace fb

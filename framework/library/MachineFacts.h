#pragma once

#include <QString>
#include <functional>

#include "platform/core/Hook.h"

namespace zol {

// Facts about this machine.

QString GetComputerName();  // the host name

// The hardware address of the machine's network adapter as "AA-BB-CC-DD-EE-FF", or an
// empty text when it has none. Adapters backed by a device come before virtual ones,
// each group in name order; loopback and all-zero addresses never count. An address
// once found is kept for the life of the process.
QString MacAddress();

// Whether an interface other than loopback is up with an address: the machine has a
// network connection, not necessarily a route to the internet.
bool IsConnectedInternet();

// Where MacAddress() asks for the adapter's address: the system, unless a test gives its
// own question. The first address it answers is kept for as long as the source is in use.
class MacAddressSource {
public:
    MacAddressSource() = default;
    explicit MacAddressSource(std::function<QString()> ask) : ask_(std::move(ask)) {}
    QString address() const;

private:
    std::function<QString()> ask_;
    mutable QString kept_;
};

platform::Hook<MacAddressSource>& macAddressSourceHook();
// What IsConnectedInternet() asks in place of the system; empty: the system.
platform::Hook<std::function<bool()>>& internetConnectionCheckHook();

}  // namespace zol

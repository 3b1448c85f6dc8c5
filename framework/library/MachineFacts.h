#pragma once

#include <QString>
#include <functional>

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

// Tests replace what the routines ask the system; an empty function restores the system.
// Replacing the adapter source also forgets the address kept so far.
void setMacAddressSourceForTesting(std::function<QString()> source);
void setInternetConnectionCheckForTesting(std::function<bool()> check);

}  // namespace zol

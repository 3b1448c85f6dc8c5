#pragma once

#include <QString>
#include <functional>

namespace filtertest {

using Executa = std::function<void(const QString& sql)>;

// Orders and their items searchable, with a grandchild table of deliveries (a check box
// and a list field); the order's customer name first, a blob field and the keys of the
// items not offered; contacts searchable too. Once per database (`banco` tells them apart).
void preparaDicionario(int banco, const Executa& execute);

// Four orders (one of company 5, one without a customer name, one with an empty one),
// three items and two deliveries; the deliveries of an earlier test go first.
void pedidosDeExemplo(const Executa& execute);

}  // namespace filtertest

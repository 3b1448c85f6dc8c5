#pragma once

// Amounts at both ends of the currency type's range (-922337203685477,5808 to
// 922337203685477,5807, ten-thousandths in 64 bits), as texts and as reals, for every path
// an amount comes in by: a field set by hand, a row read from a database, a file imported.

#include <QString>
#include <QVariant>
#include <limits>
#include <optional>
#include <vector>

namespace testsupport {

struct CurrencyEdge {
    QVariant input;               // a text or a real
    std::optional<qint64> units;  // nothing: refused, naming the range
    // The amount survives being made a real (and read back by the nearest amount): a driver
    // that hands decimals over as reals keeps it.
    bool keptByAReal = true;
};

inline constexpr qint64 kLeastCurrency = std::numeric_limits<qint64>::min();
inline constexpr qint64 kMostCurrency = std::numeric_limits<qint64>::max();

// The range as the refusals name it.
inline const char* const kCurrencyRange =
    "fora da faixa do tipo moeda, de -922337203685477,5808 a 922337203685477,5807";

// Texts with at most four decimals, which a database column of four decimals holds as they are.
inline std::vector<CurrencyEdge> currencyEdgeTexts()
{
    return {
        {"922337203685477,5807", kMostCurrency},
        {"-922337203685477,5808", kLeastCurrency},
        {"-922337203685477", -9'223'372'036'854'770'000},
        {"922337203685477.5", 9'223'372'036'854'775'000},
        {"920000000000000,0001", 9'200'000'000'000'000'001, false},
        {"922337203685477,5808", std::nullopt},
        {"-922337203685477,5809", std::nullopt},
        {"999999999999999,9999", std::nullopt},
    };
}

// Texts beyond four decimals and in other forms, and reals.
inline std::vector<CurrencyEdge> currencyEdgeOthers()
{
    return {
        {"922337203685477,58074", kMostCurrency},
        {"922337203685477,58075", std::nullopt},  // half away from zero: one past the end
        {"-922337203685477,58084", kLeastCurrency},
        {"9,2e14", 9'200'000'000'000'000'000},
        {"1e15", std::nullopt},
        {"-0,00005", -1},
        {-922337203685477.0, -9'223'372'036'854'770'000},
        {922337203685477.5, 9'223'372'036'854'775'000},
        {920000000000000.25, 9'200'000'000'000'002'500},
        // The reals nearest to the ends, which stand for them; the next ones do not.
        {922337203685477.625, kMostCurrency},
        {-922337203685477.625, kLeastCurrency},
        {922337203685477.75, std::nullopt},
        {-922337203685477.75, std::nullopt},
        {1e300, std::nullopt},
        {1.00005, 10'001},
        {1000000000.00005, 10'000'000'000'001},
        // From 2^39 on a real can be exactly half a ten-thousandth: half away from zero.
        {1099511627776.03125, 10'995'116'277'760'313},
        {-1099511627776.03125, -10'995'116'277'760'313},
    };
}

// Every case: the texts of four decimals, then the others.
inline std::vector<CurrencyEdge> currencyEdges()
{
    std::vector<CurrencyEdge> edges = currencyEdgeTexts();
    const std::vector<CurrencyEdge> others = currencyEdgeOthers();
    edges.insert(edges.end(), others.begin(), others.end());
    return edges;
}

}  // namespace testsupport

#include "tests/architecture/Layers.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

namespace architecture {
namespace {

// Each layer and the layers its sources may include, lowest first. A folder not listed
// (tests/, bench/) is not checked; a layer always reaches its own folders.
struct Layer {
    QString folder;
    QStringList mayInclude;
};

const Layer kLayers[] = {
    {"platform/", {}},
    {"service/", {"platform/"}},
    {"framework/library/", {"platform/"}},
    {"framework/data/", {"platform/", "framework/library/"}},
    {"framework/ui/", {"platform/", "framework/library/", "framework/data/"}},
    {"apps/", {"platform/", "service/", "framework/"}},
};

const Layer* layerOf(const QString& path)
{
    for (const Layer& layer : kLayers) {
        if (path.startsWith(layer.folder))
            return &layer;
    }
    return nullptr;
}

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

struct Include {
    QString file;
    QString included;
};

QList<Include> readIncludes(const QString& root)
{
    static const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    QList<Include> includes;
    for (const char* top : {"platform", "service", "framework", "apps"}) {
        QDirIterator it(root + u'/' + QLatin1String(top), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QString relative = QDir(root).relativeFilePath(path);
            while (!file.atEnd()) {
                const auto match = include.match(QString::fromUtf8(file.readLine()));
                if (match.hasMatch() && match.captured(1).contains(u'/'))
                    includes.append({relative, match.captured(1)});
            }
        }
    }
    return includes;
}

// Strongly connected folders (Tarjan): every edge inside a component of more than one
// folder is part of a cycle.
class Cycles {
public:
    explicit Cycles(const std::map<QString, std::set<QString>>& edges) : edges_(edges)
    {
        for (const auto& [folder, targets] : edges_)
            if (!index_.count(folder))
                visit(folder);
    }
    bool together(const QString& a, const QString& b) const
    {
        return component_.count(a) && component_.count(b) && component_.at(a) == component_.at(b);
    }

private:
    void visit(const QString& v)
    {
        index_[v] = low_[v] = next_++;
        stack_.push_back(v);
        onStack_.insert(v);
        if (const auto it = edges_.find(v); it != edges_.end()) {
            for (const QString& w : it->second) {
                if (!index_.count(w)) {
                    visit(w);
                    low_[v] = std::min(low_[v], low_[w]);
                } else if (onStack_.count(w)) {
                    low_[v] = std::min(low_[v], index_[w]);
                }
            }
        }
        if (low_[v] == index_[v]) {
            QString w;
            do {
                w = stack_.back();
                stack_.pop_back();
                onStack_.erase(w);
                component_[w] = components_;
            } while (w != v);
            ++components_;
        }
    }

    const std::map<QString, std::set<QString>>& edges_;
    std::map<QString, int> index_, low_, component_;
    std::vector<QString> stack_;
    std::set<QString> onStack_;
    int next_ = 0, components_ = 0;
};

}  // namespace

QList<Violation> checkLayers(const QString& sourceRoot)
{
    const QList<Include> includes = readIncludes(sourceRoot);
    QList<Violation> violations;
    std::map<QString, std::set<QString>> edges;
    for (const Include& include : includes) {
        const Layer* from = layerOf(include.file);
        const Layer* to = layerOf(include.included);
        if (!from || !to)
            continue;
        const bool allowed =
            from == to ||
            std::any_of(from->mayInclude.begin(), from->mayInclude.end(),
                        [&](const QString& lower) { return to->folder.startsWith(lower); });
        if (!allowed)
            violations.append(
                {include.file, include.included, from->folder + " may not include " + to->folder});
        if (folderOf(include.file) != folderOf(include.included))
            edges[folderOf(include.file)].insert(folderOf(include.included));
    }
    const Cycles cycles(edges);
    for (const Include& include : includes) {
        const QString from = folderOf(include.file), to = folderOf(include.included);
        if (from != to && layerOf(include.included) && cycles.together(from, to))
            violations.append({include.file, include.included,
                               "cycle between " + from + " and the folders it includes"});
    }
    return violations;
}

QString describe(const Violation& violation)
{
    return violation.file + ": #include \"" + violation.included + "\" (" + violation.rule + ")";
}

}  // namespace architecture

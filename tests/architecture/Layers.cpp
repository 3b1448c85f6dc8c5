#include "tests/architecture/Layers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

#include "tests/architecture/LayerTable.h"

namespace architecture {
namespace {

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

struct Include {
    QString file;      // relative to the root
    QString written;   // as in the #include
    QString resolved;  // the file it reaches, relative to the root
};

// The file an include reaches inside the tree: a quoted include looks beside its file first,
// then (like an angle include) under the root, which every include path of the tree mirrors.
// Empty for a header from outside the tree.
QString resolve(const QDir& root, const QString& file, const QString& written, bool quoted)
{
    QStringList candidates;
    if (quoted)
        candidates << QDir::cleanPath(folderOf(file) + u'/' + written);
    candidates << QDir::cleanPath(written);
    for (const QString& candidate : candidates) {
        if (!candidate.startsWith(u"../") && QFileInfo(root.filePath(candidate)).isFile())
            return candidate;
    }
    return {};
}

QList<Include> readIncludes(const QDir& root)
{
    static const QRegularExpression include(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
    QList<Include> includes;
    for (const char* top : {"platform", "service", "framework", "apps"}) {
        QDirIterator it(root.filePath(QLatin1String(top)), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QString relative = root.relativeFilePath(path);
            while (!file.atEnd()) {
                const auto match = include.match(QString::fromUtf8(file.readLine()));
                if (!match.hasMatch())
                    continue;
                const QString resolved =
                    resolve(root, relative, match.captured(2), match.captured(1) == u"\"");
                if (!resolved.isEmpty())
                    includes.append({relative, match.captured(2), resolved});
            }
        }
    }
    return includes;
}

// "<folder> <target>: <linked> ..." per line; the targets of the layers with their folders.
struct Target {
    QString folder;
    QStringList linked;
};

std::map<QString, Target> readLinkGraph(const QString& path)
{
    std::map<QString, Target> targets;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return targets;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype colon = line.indexOf(u':');
        const QStringList head = line.left(colon).split(u' ', Qt::SkipEmptyParts);
        if (colon < 0 || head.size() != 2)
            continue;
        targets[head[1]] = {head[0] + u'/', line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts)};
    }
    return targets;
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

QList<Violation> checkLayers(const QString& sourceRoot, const QString& linkGraph)
{
    const QDir root(sourceRoot);
    const LayerTable table = readLayerTable(root.filePath("docs/architecture.md"));
    QList<Violation> violations;
    if (table.layers.empty()) {
        violations.append({"docs/architecture.md", {}, "no table of layers"});
        return violations;
    }

    const QList<Include> includes = readIncludes(root);
    std::map<QString, std::set<QString>> edges;
    for (const Include& include : includes) {
        if (const QString broken = table.forbids(include.file, include.resolved); !broken.isEmpty())
            violations.append({include.file, include.written, broken});
        if (folderOf(include.file) != folderOf(include.resolved))
            edges[folderOf(include.file)].insert(folderOf(include.resolved));
    }

    if (!linkGraph.isEmpty()) {
        const auto targets = readLinkGraph(linkGraph);
        for (const auto& [name, target] : targets) {
            for (const QString& linked : target.linked) {
                const auto it = targets.find(linked);
                if (it == targets.end())
                    continue;  // Qt, a system library
                if (const QString broken = table.forbids(target.folder, it->second.folder);
                    !broken.isEmpty())
                    violations.append({target.folder + name, "links " + linked, broken});
            }
        }
    }

    const Cycles cycles(edges);
    for (const Include& include : includes) {
        const QString from = folderOf(include.file), to = folderOf(include.resolved);
        if (from != to && cycles.together(from, to))
            violations.append(
                {include.file, include.written, "cycle between " + from + " and " + to});
    }
    return violations;
}

QString describe(const Violation& violation)
{
    if (violation.to.startsWith(u"links "))
        return violation.from + ": " + violation.to + " (" + violation.rule + ")";
    return violation.from + ": #include \"" + violation.to + "\" (" + violation.rule + ")";
}

}  // namespace architecture

#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAbstractScrollArea;
class QMimeData;

// Lets local files and folders be dropped on a list box. A drag that carries local paths is
// taken while `accepting` says yes; then a drop hands the paths, in the order dragged, to
// `dropped`. Otherwise the drag is shown as refused and the drop ignored.
class FileDropTarget : public QObject
{
    Q_OBJECT
public:
    FileDropTarget(QAbstractScrollArea *list, std::function<bool()> accepting);

    // The local paths that a drag carries, in its order; empty when it carries none.
    static QStringList localPaths(const QMimeData *data);

signals:
    void dropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_accepting;
};

/*
 * Swaps the program's seam for one that notes each request in counters and lists, so a test can
 * check what was asked without a main window. The guard installs it, gives access to the notes
 * through its arrow operator and puts the former seam back at its end.
 */
#pragma once

#include "core/Seam.h"

#include <QStringList>

// A seam that records what the lower folders asked of the main window.
class RecordingSeam : public QuietSeam {
public:
    void openLoginWindow() override { ++loginsOpened; }
    void nodeClick(int tree, const QString &key) override
    {
        // Tree and key are joined into one text, so tree 3 with key Root is noted as 3:Root.
        clicked << QString::number(tree) + u':' + key;
    }
    void newCustomer() override { newRecords << QStringLiteral("customer"); }
    void newProject() override { newRecords << QStringLiteral("project"); }
    void newGoods() override { newRecords << QStringLiteral("goods"); }
    void openDataInput(int kind) override { dataInputs << kind; }
    void openColumnSettings(const QString &listTable) override { columnSettings << listTable; }

    int loginsOpened = 0;
    QStringList clicked;
    QStringList newRecords;
    QList<int> dataInputs;
    QStringList columnSettings;
};

// Installs a recording seam for the lifetime of the guard.
class SeamGuard {
public:
    SeamGuard()
    {
        auto seam = std::make_unique<RecordingSeam>();
        // Taken before the move, since ownership passes to the installed seam. The pointer is good
        // only while that seam stays installed.
        m_seam = seam.get();
        m_previous = Seam::install(std::move(seam));
    }
    ~SeamGuard() { Seam::install(std::move(m_previous)); }
    SeamGuard(const SeamGuard &) = delete;
    SeamGuard &operator=(const SeamGuard &) = delete;
    RecordingSeam *operator->() const { return m_seam; }

private:
    RecordingSeam *m_seam;
    std::unique_ptr<Seam> m_previous;
};

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desktop.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace trawlix {

// One request the program made of the desktop.
struct DesktopCall
{
    enum class Kind {
        OpenFiles,
        SaveFile,
        OpenFolder,
        Confirm,
        Message,
        Error,
        InputLine,
        Clipboard,
        Help
    };

    Kind kind = Kind::Message;
    QString title;  // dialog title, box caption ("Confirm", the application title), input caption
    QString text;   // question, message, error, input prompt, clipboard text, help file name
    QString folder; // a file dialog's initial folder; for Help the working directory at the call
    QString filter; // file dialogs
    int filterIndex = 0;
    QString defaultExt; // file dialogs
    QString fileName;   // file dialogs: the name proposed
    bool multiSelect = false;
    int topic = 0;        // Help: HelpContents or the topic number
    bool answered = true; // false when no answer was queued and the call was cancelled

    QString toString() const;
};

// A desktop for tests: records every call and answers from queues, in order. A dialog or
// question with no queued answer is cancelled (open/save/input give nothing, a question
// is answered No) and listed in unanswered(). The clipboard is the real one unless told
// to fail, so a test can read back what was copied.
//
//     ScriptedDesktop desktop;
//     desktop.answerConfirm(true);
//     ... trigger Delete ...
//     QCOMPARE(desktop.questions(), QStringList{"Remove Selected Items"});
class ScriptedDesktop : public Desktop
{
public:
    void answerOpenFiles(const QStringList &paths); // an empty list cancels
    void answerSaveFile(const QString &path);       // empty cancels
    void answerOpenFolder(const QString &path);     // empty cancels
    void answerConfirm(bool yes);
    void answerInput(const QString &text); // empty is what Cancel gives
    // The next clipboard writes (all of them, until told otherwise) fail.
    void failClipboard(bool fail = true) { m_clipboardFails = fail; }

    const QList<DesktopCall> &calls() const { return m_calls; }
    QList<DesktopCall> calls(DesktopCall::Kind kind) const;
    QStringList questions() const; // texts of the confirmation boxes, in order
    QStringList messages() const;  // texts of the plain message boxes
    QStringList errors() const;    // texts of the error boxes
    QList<DesktopCall> unanswered() const;
    // True while every queued answer has been used.
    bool allAnswersUsed() const;
    // Forgets the calls made so far (queued answers stay).
    void clearCalls() { m_calls.clear(); }

    QStringList openFiles(QWidget *owner, const FileDialogSetup &setup) override;
    QString saveFile(QWidget *owner, const FileDialogSetup &setup) override;
    QString openFolder(QWidget *owner, const FileDialogSetup &setup) override;
    bool confirm(QWidget *owner, const QString &question) override;
    void message(QWidget *owner, const QString &text) override;
    void error(QWidget *owner, const QString &text) override;
    QString inputLine(QWidget *owner, const QString &caption, const QString &prompt) override;
    void setClipboardText(const QString &text) override;
    void showHelp(QWidget *owner, const QString &helpFile, int topic) override;

private:
    DesktopCall &record(DesktopCall::Kind kind);
    QStringList texts(DesktopCall::Kind kind) const;

    QList<DesktopCall> m_calls;
    QQueue<QStringList> m_openAnswers;
    QQueue<QString> m_saveAnswers;
    QQueue<QString> m_folderAnswers;
    QQueue<bool> m_confirmAnswers;
    QQueue<QString> m_inputAnswers;
    bool m_clipboardFails = false;
};

} // namespace trawlix

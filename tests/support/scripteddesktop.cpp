// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripteddesktop.h"

#include "common/trawlixerror.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace trawlix {

namespace {

// Gives the enumerator's own spelling for toString(); the switch covers all nine kinds, so "?" is
// returned only for a value outside the enum.
const char *kindName(DesktopCall::Kind kind)
{
    switch (kind) {
    case DesktopCall::Kind::OpenFiles:
        return "OpenFiles";
    case DesktopCall::Kind::SaveFile:
        return "SaveFile";
    case DesktopCall::Kind::OpenFolder:
        return "OpenFolder";
    case DesktopCall::Kind::Confirm:
        return "Confirm";
    case DesktopCall::Kind::Message:
        return "Message";
    case DesktopCall::Kind::Error:
        return "Error";
    case DesktopCall::Kind::InputLine:
        return "InputLine";
    case DesktopCall::Kind::Clipboard:
        return "Clipboard";
    case DesktopCall::Kind::Help:
        return "Help";
    }
    return "?";
}

// Copies the dialog setup the program passed into the record, so a test can check the title,
// filter, proposed name and so on; the setup's initialDir is stored in folder.
void fillFromSetup(DesktopCall &call, const FileDialogSetup &setup)
{
    call.title = setup.title;
    call.folder = setup.initialDir;
    call.filter = setup.filter;
    call.filterIndex = setup.filterIndex;
    call.defaultExt = setup.defaultExt;
    call.fileName = setup.fileName;
    call.multiSelect = setup.multiSelect;
}

} // namespace

// Builds the kind name, then each non-empty text field as name="value"; filterIndex, fileName and
// multiSelect are never printed. For example, an unanswered confirmation gives: Confirm
// title="Confirm" text="Remove Selected Items" (unanswered).
QString DesktopCall::toString() const
{
    QString out = QString::fromLatin1(kindName(kind));
    auto add = [&out](const char *name, const QString &value) {
        if (!value.isEmpty())
            out += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
    };
    add("title", title);
    add("text", text);
    add("folder", folder);
    add("filter", filter);
    add("defaultExt", defaultExt);
    // Help calls always show their topic, even when it is 0.
    if (kind == Kind::Help)
        out += QStringLiteral(" topic=%1").arg(topic);
    if (!answered)
        out += QStringLiteral(" (unanswered)");
    return out;
}

// Each answer kind has its own first-in, first-out queue, and every matching dialog call takes the
// oldest entry.
void ScriptedDesktop::answerOpenFiles(const QStringList &paths)
{
    m_openAnswers.enqueue(paths);
}
void ScriptedDesktop::answerSaveFile(const QString &path)
{
    m_saveAnswers.enqueue(path);
}
void ScriptedDesktop::answerOpenFolder(const QString &path)
{
    m_folderAnswers.enqueue(path);
}
void ScriptedDesktop::answerConfirm(bool yes)
{
    m_confirmAnswers.enqueue(yes);
}
void ScriptedDesktop::answerInput(const QString &text)
{
    m_inputAnswers.enqueue(text);
}

// The result keeps the order in which the calls were recorded.
QList<DesktopCall> ScriptedDesktop::calls(DesktopCall::Kind kind) const
{
    QList<DesktopCall> result;
    for (const DesktopCall &call : m_calls) {
        if (call.kind == kind)
            result << call;
    }
    return result;
}

QStringList ScriptedDesktop::texts(DesktopCall::Kind kind) const
{
    QStringList result;
    for (const DesktopCall &call : calls(kind))
        result << call.text;
    return result;
}

QStringList ScriptedDesktop::questions() const
{
    return texts(DesktopCall::Kind::Confirm);
}
QStringList ScriptedDesktop::messages() const
{
    return texts(DesktopCall::Kind::Message);
}
QStringList ScriptedDesktop::errors() const
{
    return texts(DesktopCall::Kind::Error);
}

// Only dialogs, questions and input lines can be unanswered; the other kinds keep the default
// answered = true.
QList<DesktopCall> ScriptedDesktop::unanswered() const
{
    QList<DesktopCall> result;
    for (const DesktopCall &call : m_calls) {
        if (!call.answered)
            result << call;
    }
    return result;
}

// A leftover answer means the test expected a dialog that the program never opened.
bool ScriptedDesktop::allAnswersUsed() const
{
    return m_openAnswers.isEmpty() && m_saveAnswers.isEmpty() && m_folderAnswers.isEmpty()
        && m_confirmAnswers.isEmpty() && m_inputAnswers.isEmpty();
}

// The returned reference points into m_calls and stays valid only until the next append, so every
// caller fills in its record before another call is recorded.
DesktopCall &ScriptedDesktop::record(DesktopCall::Kind kind)
{
    DesktopCall call;
    call.kind = kind;
    m_calls.append(call);
    return m_calls.last();
}

// answered is decided before the dequeue; an empty queue gives an empty list, which is the same as
// cancelling the dialog.
QStringList ScriptedDesktop::openFiles(QWidget *, const FileDialogSetup &setup)
{
    DesktopCall &call = record(DesktopCall::Kind::OpenFiles);
    fillFromSetup(call, setup);
    call.answered = !m_openAnswers.isEmpty();
    return call.answered ? m_openAnswers.dequeue() : QStringList();
}

QString ScriptedDesktop::saveFile(QWidget *, const FileDialogSetup &setup)
{
    DesktopCall &call = record(DesktopCall::Kind::SaveFile);
    fillFromSetup(call, setup);
    call.answered = !m_saveAnswers.isEmpty();
    return call.answered ? m_saveAnswers.dequeue() : QString();
}

QString ScriptedDesktop::openFolder(QWidget *, const FileDialogSetup &setup)
{
    DesktopCall &call = record(DesktopCall::Kind::OpenFolder);
    fillFromSetup(call, setup);
    call.answered = !m_folderAnswers.isEmpty();
    return call.answered ? m_folderAnswers.dequeue() : QString();
}

// With no queued answer the && stops before dequeue() and the question counts as answered No.
bool ScriptedDesktop::confirm(QWidget *, const QString &question)
{
    DesktopCall &call = record(DesktopCall::Kind::Confirm);
    call.title = QStringLiteral("Confirm");
    call.text = question;
    call.answered = !m_confirmAnswers.isEmpty();
    return call.answered && m_confirmAnswers.dequeue();
}

// Messages and errors need no answer, so they are only recorded, titled with the application's
// display name.
void ScriptedDesktop::message(QWidget *, const QString &text)
{
    DesktopCall &call = record(DesktopCall::Kind::Message);
    call.title = QGuiApplication::applicationDisplayName();
    call.text = text;
}

void ScriptedDesktop::error(QWidget *, const QString &text)
{
    DesktopCall &call = record(DesktopCall::Kind::Error);
    call.title = QGuiApplication::applicationDisplayName();
    call.text = text;
}

// The caption is stored as the title and the prompt as the text.
QString ScriptedDesktop::inputLine(QWidget *, const QString &caption, const QString &prompt)
{
    DesktopCall &call = record(DesktopCall::Kind::InputLine);
    call.title = caption;
    call.text = prompt;
    call.answered = !m_inputAnswers.isEmpty();
    // The real input box takes at most 255 characters.
    return call.answered ? m_inputAnswers.dequeue().left(255) : QString();
}

// The call is recorded before the failure check, so a failed write still shows up in calls(),
// while the real clipboard is left untouched.
void ScriptedDesktop::setClipboardText(const QString &text)
{
    DesktopCall &call = record(DesktopCall::Kind::Clipboard);
    call.text = text;
    if (m_clipboardFails)
        throw TrawlixError(QStringLiteral("Cannot open clipboard"));
    QGuiApplication::clipboard()->setText(text);
}

// Records the help file together with the working directory at the moment of the call, so a test
// can check where the program looked for it.
void ScriptedDesktop::showHelp(QWidget *, const QString &helpFile, int topic)
{
    DesktopCall &call = record(DesktopCall::Kind::Help);
    call.text = helpFile;
    call.folder = QDir::currentPath();
    call.topic = topic;
}

} // namespace trawlix

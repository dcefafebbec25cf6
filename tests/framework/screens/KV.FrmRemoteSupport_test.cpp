/*
 * These cases drive the remote support dialog through its own widgets: the path edit gets its text
 * from the application variable SuporteRemoto or from the test, and a click on the OK button
 * either reports a problem or starts the program. A recorder collects the message boxes, so their
 * number and text can be checked. The outcome is read from result(), which is 0 while the dialog
 * stays open and Accepted once the program was started.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.FrmRemoteSupport.h"
#include "KV.Windows.Application.h"
#include "KVScreenTestSupport.h"
#include "KVTestHttpServer.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

TEST(KVFrmRemoteSupport, ShowsTheTextsAndTheConfiguredPath)
{
    // Set before the dialog is built, because the path is expected in the edit straight after
    // construction, without a show().
    TKVApplication::GetInstance()->SetVar(QStringLiteral("SuporteRemoto"), QStringLiteral("/opt/remoto/bin/remoto"));
    auto* form = new TKVFrmRemoteSupport();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Suporte Remoto"));
    EXPECT_EQ(form->btnOK()->text(), QStringLiteral("Continuar >"));
    EXPECT_EQ(form->edtCaminho()->text(), QStringLiteral("/opt/remoto/bin/remoto"));
    QStringList texts;
    for (const QLabel* l : form->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Caminho do Aplicativo")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Você verá uma imagem como no EXEMPLO abaixo:")));
    EXPECT_FALSE(form->cxImage()->pixmap().isNull());
    EXPECT_FALSE(form->FProxy.EnableProxy);
    form->close();
    // The application object is shared by the whole test process, so the value would otherwise
    // still be there for dialogs built later.
    TKVApplication::GetInstance()->SetVar(QStringLiteral("SuporteRemoto"), QString());
}

TEST(KVFrmRemoteSupport, MissingOrUnsetProgramIsReportedAndTheDialogStaysOpen)
{
    kvtest::TMessageRecorder boxes;
    auto* form = new TKVFrmRemoteSupport();
    form->show();
    form->edtCaminho()->setText(QStringLiteral("/nao/existe/remoto"));
    form->btnOK()->click();
    // Two blanks count as no path at all, so the second click gives the "none configured" text
    // instead of "not found".
    form->edtCaminho()->setText(QStringLiteral("  "));
    form->btnOK()->click();
    // Fatal on purpose: the lines below index requests[0] and requests[1].
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("O Aplicativo de Acesso Remoto /nao/existe/remoto não foi encontrado."
                                                     "\r\n\r\nInstale o aplicativo indicado pelo suporte e informe o "
                                                     "caminho acima."));
    EXPECT_TRUE(boxes.requests[1].text.startsWith(QStringLiteral("Nenhum Aplicativo de Acesso Remoto foi configurado.")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    form->close();
}

TEST(KVFrmRemoteSupport, InstalledProgramIsStartedWithoutAShell)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("iniciado"));
    // A name with a blank and a semicolon: started as one program path, never read by a shell.
    const QString script = dir.filePath(QStringLiteral("remoto; touch x.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\necho ok > '" + marker + "'\n").toUtf8());
    f.close();
    // The execute bit is what lets the script be started by its path; the file is closed first, so
    // its content is on disk.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    kvtest::TMessageRecorder boxes;
    auto* form = new TKVFrmRemoteSupport();
    form->show();
    form->edtCaminho()->setText(script);
    form->btnOK()->click();
    EXPECT_TRUE(boxes.requests.isEmpty());
    EXPECT_EQ(form->result(), QDialog::Accepted);   // read before the closed window is released
    // The started program runs on its own, so the marker can appear some time after click() has
    // returned; hence the wait.
    EXPECT_TRUE(kvtest::WaitFor([&] { return QFile::exists(marker); }));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.sh"))));
}

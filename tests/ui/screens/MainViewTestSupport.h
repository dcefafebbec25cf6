/*
 * Swaps the process-wide state the main window relies on (XDG variables, application singleton,
 * global dmdb, box handlers) for test versions around each test. SetUp changes the environment
 * before it recreates the singleton, and TearDown disconnects the database before it restores the
 * variables. A test builds a TMainView, runs primeiraExecucao on it, then checks the actions with
 * expectMatrix and the recorded boxes through captions.
 */
#pragma once

// The main window's test fixture: a first run on XDG folders of its own, boxes answered and
// recorded, and the helpers that drive the modal dialogs.
#include "Frm.Opcao.h"
#include "Frm.NovaCompetencia.h"
#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestDatabase.h"
#include "KVTestJanelas.h"
#include "LW.FrmSelOperadoraCompetencia.h"
#include "Main.Acoes.h"
#include "Main.View.h"
#include "uDmDb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace mainviewtest {

using kvtest::quandoAparecer;

// Creates operator 12345-5 in the current competence through the new-pair window, then
// selects it.
inline void criarOperadoraESelecionar()
{
    // Both handlers are queued before their windows exist. The inner one must be set before
    // btnNovo is clicked, since that click brings up the window it fills.
    quandoAparecer<TLWFrmSelOperadoraCompetencia>([](TLWFrmSelOperadoraCompetencia* sel) {
        quandoAparecer<TfrmNovaCompetencia>([](TfrmNovaCompetencia* nova) {
            nova->dbeId_Operadora()->setText("12345-5");
            nova->CarregarOperadora();
            nova->dbeCNPJ()->setText("11222333000181");
            nova->dbeNome()->setText("Operadora Teste Saúde");
            nova->btnOK()->click();
        });
        sel->btnNovo()->click();
        sel->btnOK()->click();
    });
}

class MainViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_xdg.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QDir(m_xdg.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(m_xdg.path()).filePath("data").toUtf8());
        // An instance left by an earlier test is dropped, so the new one is created with the
        // temporary folders already in the environment.
        TKVApplication::ReleaseInstance();
        TKVApplication* app = TKVApplication::GetInstance();
        app->SetProductName("SIB");
        app->SetProductKey("dovrin");
        m_dmdb = std::make_unique<Tdmdb>();
        dmdb = m_dmdb.get();
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            m_boxes.append(r);
            return (r.flags & KVMB::MB_YESNO) == KVMB::MB_YESNO ? KVMB::IDYES : KVMB::IDOK;
        });
        KVWindows::SetAlertListHandler([](const TKVAlertListRequest&) { return int(QDialog::Rejected); });
    }

    void TearDown() override
    {
        KVWindows::SetMessageBoxHandler(nullptr);
        KVWindows::SetFileDialogHandler(nullptr);
        KVWindows::SetAlertListHandler(nullptr);
        KVTestDatabase::DisconnectDefault();
        // Cleared before the object goes, so the global never points at a destroyed module.
        dmdb = nullptr;
        m_dmdb.reset();
        // A variable that was unset comes back empty, which the XDG rules treat the same way.
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_DATA_HOME", m_oldData);
        TKVApplication::ReleaseInstance();
    }

    QStringList captions() const
    {
        QStringList out;
        for (const TKVMessageRequest& r : m_boxes)
            out << r.caption;
        return out;
    }

    void expectMatrix(const TMainView& view, bool aberto, bool selecionado)
    {
        // The expected states come from TMainAcoes itself, so this checks that the view applies
        // that table, not that the table is right.
        const QMap<TMainComando, bool> expected = TMainAcoes::Habilitar(aberto, selecionado, aberto);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SCOPED_TRACE(TMainAcoes::Acao(it.key()).Nome.toStdString());
            EXPECT_EQ(view.Acao(it.key())->isEnabled(), it.value());
        }
        EXPECT_EQ(view.PMain()->isVisibleTo(const_cast<TMainView*>(&view)), selecionado);
    }

    // A first run that creates the default database and the working operator.
    void primeiraExecucao(TMainView& view)
    {
        view.SetArguments({});
        // Queued before Iniciar, which brings up the selection window.
        criarOperadoraESelecionar();
        view.show();
        view.Iniciar();
    }

    QTemporaryDir m_xdg;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    std::unique_ptr<Tdmdb> m_dmdb;
    QList<TKVMessageRequest> m_boxes;
};

} // namespace mainviewtest

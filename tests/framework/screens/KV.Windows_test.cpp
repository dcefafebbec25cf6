#include <gtest/gtest.h>

#include "KV.FrmForm.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
class TFileRecorder
{
public:
    explicit TFileRecorder(QString answer) : FAnswer(std::move(answer))
    {
        KVWindows::SetFileDialogHandler([this](const TKVFileDialogRequest& request) {
            requests << request;
            return FAnswer;
        });
    }
    ~TFileRecorder() { KVWindows::SetFileDialogHandler({}); }
    QList<TKVFileDialogRequest> requests;

private:
    QString FAnswer;
};

class TSampleForm : public TKVfrmForm
{
    Q_OBJECT
public:
    using TKVfrmForm::TKVfrmForm;
};
} // namespace

TEST(KVWindows, AlertBoxForATextIsAWarningCaptionedAtencao)
{
    kvtest::TMessageRecorder boxes;
    EXPECT_EQ(KVWindows::AlertBox(QStringLiteral("Informe o nome.")), 0);
    EXPECT_EQ(KVWindows::AlertBox(QStringLiteral("Outro."), QStringLiteral("Cadastro")), 0);
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Informe o nome."));
    EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Cadastro"));
}

TEST(KVWindows, AlertListBoxCanBeAnsweredByAHandler)
{
    TKVAlertList list;
    list.AddError(QStringLiteral("erro"));
    QList<TKVAlertListRequest> asked;
    KVWindows::SetAlertListHandler([&](const TKVAlertListRequest& request) {
        asked << request;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(KVWindows::AlertBox(&list, QStringLiteral("Operadora"), true), QDialog::Rejected);
    EXPECT_EQ(KVWindows::AlertBox(&list, QString(), "Título", QStringLiteral("Cabeçalho")), QDialog::Rejected);
    KVWindows::SetAlertListHandler({});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).alertList, &list);
    EXPECT_EQ(asked.at(0).reportTitle, QStringLiteral("Operadora"));
    EXPECT_EQ(asked.at(0).caption, QStringLiteral("Erros e Avisos"));
    EXPECT_EQ(asked.at(0).msgHeader, QStringLiteral("Os erros são impeditivos de continuar, os aviso apenas alertam "
                                                    "para uma possível situação de erro"));
    EXPECT_TRUE(asked.at(0).showErrorCode);
    EXPECT_EQ(asked.at(1).caption, QStringLiteral("Título"));
    EXPECT_EQ(asked.at(1).msgHeader, QStringLiteral("Cabeçalho"));
    EXPECT_FALSE(asked.at(1).showErrorCode);
}

TEST(KVWindows, MessageBoxDefaultsToAWarning)
{
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    EXPECT_EQ(KVWindows::MessageBox(QStringLiteral("Linha 1\r\nLinha 2"), QStringLiteral("Aviso")), KVMB::IDYES);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Linha 1\r\nLinha 2"));
}

TEST(KVWindows, FiltersAreConvertedForTheDialog)
{
    struct Case { const char* given; const char* expected; };
    const Case cases[] = {
        {"SIB (*.dovd)|*.dovd", "SIB (*.dovd)"},
        {"Arquivos CSV|*.csv|Todos os arquivos|*.*", "Arquivos CSV (*.csv);;Todos os arquivos (*)"},
        {"Texto|*.txt;*.csv", "Texto (*.txt *.csv)"},
        {"Sem máscara", "Sem máscara (*)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(KVWindows::ConvertFilter(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected));
    }
}

TEST(KVWindows, OpenDialogDefaultsToHomeAndAbrir)
{
    TFileRecorder files(QStringLiteral("/tmp/escolhido.csv"));
    EXPECT_EQ(KVWindows::OpenDialog(), QStringLiteral("/tmp/escolhido.csv"));
    ASSERT_EQ(files.requests.size(), 1);
    const TKVFileDialogRequest& r = files.requests.at(0);
    EXPECT_EQ(r.kind, TKVFileDialogRequest::fdOpen);
    EXPECT_EQ(r.title, QStringLiteral("Abrir"));
    EXPECT_EQ(r.initialDir, QDir::homePath());
    EXPECT_EQ(r.qtFilter, QStringLiteral("Selecione o tipo de arquivo (*)"));

    KVWindows::OpenDialog(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"), QStringLiteral("/tmp"),
                          QStringLiteral("Importar"), QStringLiteral("a.csv"));
    const TKVFileDialogRequest& s = files.requests.at(1);
    EXPECT_EQ(s.filter, QStringLiteral("CSV|*.csv"));
    EXPECT_EQ(s.qtFilter, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(s.initialDir, QStringLiteral("/tmp"));
    EXPECT_EQ(s.title, QStringLiteral("Importar"));
    EXPECT_EQ(s.fileName, QStringLiteral("a.csv"));
    EXPECT_EQ(s.defaultExt, QStringLiteral("csv"));
}

TEST(KVWindows, OpenDialogObjectTakesTheChosenName)
{
    {
        TFileRecorder files(QStringLiteral("/tmp/x.sbx"));
        TKVOpenDialog dialog;
        dialog.Filter = QStringLiteral("SIB|*.sbx");
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/x.sbx"));
    }
    TFileRecorder cancelled{QString()};
    TKVOpenDialog dialog;
    dialog.FileName = QStringLiteral("antes");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("antes"));
}

TEST(KVWindows, ShowFormReusesAnOpenWindow)
{
    TSampleForm* first = KVWindows::ShowForm<TSampleForm>();
    EXPECT_EQ(first->objectName(), QStringLiteral("xTSampleForm"));
    first->showMinimized();
    TSampleForm* second = KVWindows::ShowForm<TSampleForm>();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->windowState() & Qt::WindowMinimized);
    delete first;
}

TEST(KVWindows, ShowFormInPanelClosesOrKeepsThePanelsForms)
{
    QWidget host;
    auto* panel = new QWidget(&host);
    QPointer<TKVfrmForm> a = new TKVfrmForm;
    KVWindows::ShowFormInPanel(a, panel);
    EXPECT_EQ(a->parentWidget(), panel);
    EXPECT_FALSE(a->isWindow());
    QPointer<TKVfrmForm> b = new TKVfrmForm;
    KVWindows::ShowFormInPanel(b, panel, false);
    kvtest::FlushDeletes();
    EXPECT_FALSE(a.isNull());
    QPointer<TKVfrmForm> c = new TKVfrmForm;
    KVWindows::ShowFormInPanel(c, panel);
    kvtest::FlushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(c.isNull());
}

TEST(KVWindows, DefaultGridLayout)
{
    QTableView grid;
    KVWindows::SetDefaultGridLayout(&grid);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(grid.horizontalHeader()->height(), 22);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST(KVWindows, DefaultFormats)
{
    KVWindows::SetDefaultFormatDate();
    const QLocale locale;
    EXPECT_EQ(locale.toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(locale.toString(QDate(2024, 3, 7), locale.dateFormat(QLocale::ShortFormat)), QStringLiteral("07/03/2024"));
}

#include "KV.Windows_test.moc"

/*
 * Checks the common window helpers: message and alert boxes, file dialogs, forms, grid layouts and
 * the starting of other programs. Many tests open no real window: a handler set on KVWindows
 * receives the request, keeps it and answers for the user. Where the look of the real window
 * counts, a timer or kvtest::WhenModal reaches it from inside its modal loop and must close it, or
 * the call would not return. Handlers and environment variables belong to the whole process, so
 * what a test sets there must not outlive it.
 */
#include <gtest/gtest.h>

#include "KV.FrmForm.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace {
// Answers file dialogs with one fixed name and keeps the requests. The handler holds this object's
// address, so the recorder must not be copied or moved while in use, and its destructor takes the
// handler away. There is one handler at a time: of two living recorders the later one gets the
// requests, and whichever ends first leaves none installed.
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

// A form class of its own, because ShowForm names the window after the class: an x before
// TSampleForm gives xTSampleForm. Having Q_OBJECT in a .cpp, it needs the .moc included further
// down.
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
    // Stops the test here if a box is missing, since at(0) and at(1) below would read out of
    // range.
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
    // Gives neither caption nor header, so the defaults are what arrives. The next call gives both
    // and leaves out showErrorCode, which must then be false.
    EXPECT_EQ(KVWindows::AlertBox(&list, QStringLiteral("Operadora"), true), QDialog::Rejected);
    // The caption is a plain literal on purpose. C++ prefers turning a pointer into a bool to
    // building a QString from it, so such a call could end up as the one with showErrorCode; the
    // caption and the false flag checked below show that it does not.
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
    // The recorder answers Yes, which a box with a lone OK button would not, so getting it back
    // shows that the handler's answer is passed on.
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    EXPECT_EQ(KVWindows::MessageBox(QStringLiteral("Linha 1\r\nLinha 2"), QStringLiteral("Aviso")), KVMB::IDYES);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Linha 1\r\nLinha 2"));
}

TEST(KVWindows, MessageBoxShowsItsTextAsText)
{
    // A server's error page in the text stays text: no markup is read, nothing is fetched.
    const QString text = QStringLiteral("Erro: 500\r\n<b>falha</b><img src=\"http://x/y.png\">");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // No handler is set, so a real box opens. The timer is started before it and fires in its
    // modal loop, where the text can still be read; without the click the call below would not
    // return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                format = box->textFormat();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    EXPECT_EQ(KVWindows::MessageBox(text, QStringLiteral("Erro"), KVMB::MB_ICONERROR), KVMB::IDOK);
    EXPECT_EQ(format, Qt::PlainText);
    // The tags come back as given; only the line break changes, from \r\n to \n.
    EXPECT_EQ(shown, QStringLiteral("Erro: 500\n<b>falha</b><img src=\"http://x/y.png\">"));
}

TEST(KVWindows, FiltersAreConvertedForTheDialog)
{
    struct Case { const char* given; const char* expected; };
    // The input is a row of titles and masks parted by bars. The mask goes in brackets after its
    // title unless the title shows it already, *.* becomes *, a semicolon between masks becomes a
    // blank, and a title without a mask gets *. Two pairs are joined by two semicolons, as in the
    // CSV row.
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

    // This adds a second request to the list, which may move the first one, so r must not be used
    // from here on.
    KVWindows::OpenDialog(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"), QStringLiteral("/tmp"),
                          QStringLiteral("Importar"), QStringLiteral("a.csv"));
    const TKVFileDialogRequest& s = files.requests.at(1);
    // The request carries the filter twice, as the caller wrote it and as converted for Qt.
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
        // The inner block ends this recorder, and its handler with it, before the next one
        // installs its own.
        TFileRecorder files(QStringLiteral("/tmp/x.sbx"));
        TKVOpenDialog dialog;
        dialog.Filter = QStringLiteral("SIB|*.sbx");
        EXPECT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/x.sbx"));
    }
    // An empty answer stands for a cancelled dialog: Execute returns false and FileName keeps the
    // value it had.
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
    // Minimised so that the second call has something to undo: it must give the same form back,
    // and restored.
    first->showMinimized();
    TSampleForm* second = KVWindows::ShowForm<TSampleForm>();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->windowState() & Qt::WindowMinimized);
    // Left open, the form would be found by a later ShowForm of this class and counted among the
    // top-level windows.
    delete first;
}

TEST(KVWindows, ShowFormInPanelClosesOrKeepsThePanelsForms)
{
    QWidget host;
    auto* panel = new QWidget(&host);
    // A QPointer turns null when its form is deleted, so the checks can ask about a closed form
    // without touching it.
    QPointer<TKVfrmForm> a = new TKVfrmForm;
    KVWindows::ShowFormInPanel(a, panel);
    EXPECT_EQ(a->parentWidget(), panel);
    EXPECT_FALSE(a->isWindow());
    QPointer<TKVfrmForm> b = new TKVfrmForm;
    // With false the panel's forms stay, so a lives on beside b. The call for c leaves the
    // argument out, and both earlier forms go.
    KVWindows::ShowFormInPanel(b, panel, false);
    // Carries out pending deletions; without it a form already due to go would still look alive.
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
    // A default QLocale copies the default locale of the moment it is made, so it has to come
    // after the call that sets the formats.
    const QLocale locale;
    EXPECT_EQ(locale.toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(locale.toString(QDate(2024, 3, 7), locale.dateFormat(QLocale::ShortFormat)), QStringLiteral("07/03/2024"));
}

#include "KV.Windows_test.moc"

namespace {
// A desktop without browser and calculator: an empty PATH and no $BROWSER while it lives.
class TBareDesktop
{
public:
    // The old values are read in the initialiser list, before the body changes either variable.
    TBareDesktop() : FPath(qgetenv("PATH")), FBrowser(qgetenv("BROWSER"))
    {
        qputenv("PATH", FEmpty.path().toUtf8());
        qunsetenv("BROWSER");
    }
    ~TBareDesktop()
    {
        qputenv("PATH", FPath);
        // qgetenv gives the same empty result for an unset and for an empty variable, so in both
        // cases BROWSER simply stays unset.
        if (!FBrowser.isEmpty())
            qputenv("BROWSER", FBrowser);
    }

private:
    // A folder with nothing in it, so that a search along PATH finds no program. It is removed
    // after the destructor's body has put the old PATH back.
    QTemporaryDir FEmpty;
    QByteArray FPath;
    QByteArray FBrowser;
};
} // namespace

TEST(KVWindowsDesktop, WithoutABrowserOrCalculatorABoxSaysSo)
{
    TBareDesktop desktop;
    kvtest::TMessageRecorder boxes;
    // The support address is the application's: whatever ran before, there is one.
    ASSERT_FALSE(TKVApplication::GetInstance()->CompanyURL().isEmpty());
    EXPECT_TRUE(KVWindows::BrowserProgram().isEmpty());

    EXPECT_FALSE(KVWindows::OpenURL(QStringLiteral("https://exemplo.com.br/ajuda"), QStringLiteral("Ajuda")));
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Ajuda"));
    EXPECT_EQ(boxes.requests.at(0).text,
              QStringLiteral("Não foi encontrado um navegador de internet neste computador para abrir o endereço:"
                             "\r\n\r\nhttps://exemplo.com.br/ajuda"));
    // The mask keeps bits 4 to 7, where the icon flag lies, so flags for the buttons would not
    // disturb the comparison.
    EXPECT_EQ(boxes.requests.at(0).flags & 0xF0, KVMB::MB_ICONINFORMATION);

    EXPECT_FALSE(KVWindows::ShowCalculator());
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Calculadora"));
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("Não foi encontrada uma calculadora instalada neste computador."));

    // Takes no address from the caller, which is why the application's own was checked above;
    // without a browser it ends in a third box.
    KVWindows::ShowURLSupport();
    ASSERT_EQ(boxes.requests.size(), 3);
    EXPECT_EQ(boxes.requests.at(2).caption, QStringLiteral("Suporte Técnico"));
}

TEST(KVWindowsDesktop, AFailingOpenerIsReportedWhenItEnds)
{
    // xdg-open of a desktop that has no handler for the address ends with a non-zero code.
    QTemporaryDir bin;
    const QString opener = QDir(bin.path()).filePath(QStringLiteral("xdg-open"));
    // A script that starts well and then ends with code 3: the start itself gives no sign of the
    // failure.
    ASSERT_TRUE(kvtest::writeFile(opener, "#!/bin/sh\nexit 3\n"));
    QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The script's folder comes first, so it is found ahead of an xdg-open installed on the
    // machine.
    qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
    QEventLoop loop;
    QList<TKVMessageRequest> boxes;
    // Quits the loop when the box is asked for, so the test waits only as long as the opener runs.
    KVWindows::SetMessageBoxHandler([&](const TKVMessageRequest& r) {
        boxes << r;
        loop.quit();
        return KVMB::IDOK;
    });
    EXPECT_EQ(KVWindows::BrowserProgram(), opener);
    // True means no more than that the opener was started; its failure is told later, through the
    // handler.
    EXPECT_TRUE(KVWindows::OpenURL(QStringLiteral("https://exemplo.com.br"), QStringLiteral("Fale conosco")));
    // The opener has been started by now, so PATH can go back before the wait and before any
    // ASSERT can leave the test.
    qputenv("PATH", path);
    EXPECT_TRUE(boxes.isEmpty()); // the answer comes when the opener ends
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a hung opener fails the test, not the run
    loop.exec();
    // The handler refers to loop and boxes, so it is taken away before the ASSERT that may end the
    // test.
    KVWindows::SetMessageBoxHandler({});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).caption, QStringLiteral("Fale conosco"));
}

TEST(KVWindowsDesktop, TheBoxCarriesItsTechnicalDetails)
{
    kvtest::TMessageRecorder boxes;
    KVWindows::MessageBox(QStringLiteral("Não foi possível abrir."), QStringLiteral("Erro"), KVMB::MB_ICONWARNING,
                          QStringLiteral("EKVDatabaseError\r\nI/O error"));
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Não foi possível abrir."));
    // The details travel in a field of their own, so the text above stays the short message.
    EXPECT_EQ(boxes.requests.at(0).details, QStringLiteral("EKVDatabaseError\r\nI/O error"));
}

// The dialog that asks for the name of a file to create takes a typed name and its button
// says what it does, not "Abrir".
// A box with a short text is still as wide as its caption and the title bar's picture and
// buttons, so that the window manager does not cut the caption.
TEST(KVWindows, ABoxIsAsWideAsItsCaption)
{
    for (const char* caption : {"Processo concluído", "Validação Concluída", "Banco de dados não encontrado"}) {
        SCOPED_TRACE(caption);
        // Stays 0 if no box is seen, which fails the width check below.
        int largura = 0;
        kvtest::WhenModal([&](QWidget* w) {
            largura = w ? w->width() : 0;
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(KVWindows::MessageBox(QStringLiteral("Ok"), QString::fromUtf8(caption), KVMB::MB_ICONINFORMATION),
                  KVMB::IDOK);
        // The caption is measured in bold, as a title bar may draw it, with 120 pixels on top for
        // the picture and the buttons.
        QFont negrito = QApplication::font();
        negrito.setBold(true);
        EXPECT_GE(largura, QFontMetrics(negrito).horizontalAdvance(QString::fromUtf8(caption)) + 120);
    }
}

// The file dialog's list of files shows its Portuguese titles and dates whole.
TEST(KVWindows, TheFileDialogsColumnsShowTheirTitlesWhole)
{
    QStringList titulos;
    QStringList cortados;
    kvtest::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* lista = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(lista, nullptr);
        QHeaderView* cabecalho = lista->header();
        const QFontMetrics fm(lista->font());
        // Two-digit day, month and hour make the sample about as long as a short date gets.
        const QString data = QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
        // Starts at 1 and so leaves out the column with the file names; the three titles expected
        // below are those of columns 1 to 3.
        for (int c = 1; c < cabecalho->count(); ++c) {
            const QString titulo = lista->model()->headerData(c, Qt::Horizontal).toString();
            titulos << titulo;
            // A column needs what its header asks for; column 3, the date of modification, must
            // also hold the sample date, and the larger of the two counts.
            const int precisa = std::max(cabecalho->sectionSizeHint(c), c == 3 ? fm.horizontalAdvance(data) : 0);
            if (cabecalho->sectionSize(c) < precisa)
                cortados << titulo;
        }
        // Cancels the dialog, so OpenDialog below has to return an empty name.
        dialog->reject();
    });
    EXPECT_TRUE(KVWindows::OpenDialog(QStringLiteral("Todos|*.*")).isEmpty());
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Tamanho"), QStringLiteral("Tipo"), QStringLiteral("Data de modificação")}));
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char(',')).toStdString();
}

TEST(KVWindows, ADialogForANewFileSaysWhatItDoes)
{
    QString acceptText;
    // This and the next flag start as the reverse of what is expected, so a callback that does not
    // run fails the test.
    bool saveMode = false;
    bool asksOverwrite = true;
    kvtest::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
        // The option says not to ask, hence the negation.
        asksOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // The button is looked up by its role, since its text is the thing being checked.
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    acceptText = b->text();
        dialog->reject();
    });
    TKVOpenDialog dialog;
    dialog.Title = QStringLiteral("Novo Banco de dados");
    // A file that need not exist makes Execute open the dialog in save mode, where a new name can
    // be typed.
    dialog.FileMustExist = false;
    dialog.AcceptLabel = QStringLiteral("Criar");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(saveMode);
    EXPECT_FALSE(asksOverwrite);
    // A button's text may hold an & that marks its shortcut letter, so it is dropped before the
    // comparison.
    EXPECT_EQ(acceptText.remove(QLatin1Char('&')), QStringLiteral("Criar"));
}

// Columns as wide as their titles and values; the elastic one takes the width left, never less
// than its title, at every size of the view; a hidden column keeps out of the sum.
TEST(KVWindowsAjustarColunas, TitlesAndValuesFitAndTheElasticColumnTakesTheRest)
{
    QStandardItemModel modelo(0, 5);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Erro"), QStringLiteral("Mensagem de Erro"),
                                      QStringLiteral("Quantidade"), QStringLiteral("%"), QStringLiteral("Oculta")});
    modelo.appendRow({new QStandardItem(QStringLiteral("1201")), new QStandardItem(QStringLiteral("Nome inválido")),
                      new QStandardItem(QStringLiteral("1.234.567")), new QStandardItem(QStringLiteral("100,00")),
                      new QStandardItem(QStringLiteral("x"))});
    QTableView grade;
    grade.setModel(&modelo);
    KVWindows::SetListGridLayout(&grade);
    grade.setColumnHidden(4, true);
    grade.show();
    // Column 1, the message, is the elastic one. This is the only call: the widths must follow the
    // later changes of size by themselves.
    KVWindows::AjustarColunas(&grade, 1);
    const QHeaderView* h = grade.horizontalHeader();
    // The header keeps this margin on both sides of a title, so it counts twice.
    const int margem = 2 * grade.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (const int largura : {900, 500, 120}) {
        SCOPED_TRACE(largura);
        grade.resize(largura, 200);
        // Lets the events of the resize be handled before the widths are measured.
        QCoreApplication::processEvents();
        int soma = 0;
        for (int c = 0; c < 4; ++c) {
            const QString titulo = modelo.horizontalHeaderItem(c)->text();
            EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo) + margem) << titulo.toStdString();
            EXPECT_GE(h->sectionSize(c), grade.fontMetrics().horizontalAdvance(modelo.item(0, c)->text()));
            soma += h->sectionSize(c);
        }
        // A stretched last section would take the width that is meant for the elastic column.
        EXPECT_FALSE(h->stretchLastSection());
        // Too narrow a view scrolls instead of cutting a title.
        EXPECT_EQ(soma, std::max(grade.viewport()->width(), soma - h->sectionSize(1) + h->sectionSizeHint(1)));
    }
}

TEST(KVWindows, AProgramStartsWithItsArgumentsAsTheyStandAndAFailureIsTold)
{
    // A blank inside an argument stays inside it: no shell reads the line.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saida = dir.filePath(QStringLiteral("argumentos.txt"));
    const QString script = dir.filePath(QStringLiteral("grava.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes its arguments, with a bar after each, to the file named by the first one. It writes
    // under a .tmp name and renames at the end, so the file appears only when complete and the
    // wait below need only ask whether it exists.
    f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    // Closed before the start, so that the script is written out and no longer open for writing
    // when it is run.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ASSERT_TRUE(KVWindows::StartProgram(script, {saida, QStringLiteral("a b; rm -rf x")}));
    // The program runs on its own: wait for its file through the event loop, never sleeping.
    QEventLoop espera;
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, &espera, [&] {
        if (QFile::exists(saida))
            espera.quit();
    });
    sonda.start(10);
    // Gives up after 10 seconds; the file is then missing and opening it below fails the test.
    QTimer::singleShot(10000, &espera, &QEventLoop::quit);
    espera.exec();
    QFile lido(saida);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // Two arguments give two bars. A split at the blanks would put more of them into the text, and
    // a shell would have cut the argument at the semicolon.
    EXPECT_EQ(QString::fromUtf8(lido.readAll()), saida + QStringLiteral("|a b; rm -rf x|"));

    // A program that does not exist and an empty name are both answered with false, not with an
    // exception.
    EXPECT_FALSE(KVWindows::StartProgram(dir.filePath(QStringLiteral("nao-existe"))));
    EXPECT_FALSE(KVWindows::StartProgram(QString()));

    QStringList pedidos;
    // Takes the place of the real start, so nothing at the given path is run, and its false is
    // what StartProgram returns.
    KVWindows::SetProgramStartHandler([&](const QString& programa, const QStringList& argumentos) {
        pedidos << programa + QLatin1Char('|') + argumentos.join(QLatin1Char('|'));
        return false;
    });
    EXPECT_FALSE(KVWindows::StartProgram(QStringLiteral("/opt/sib/cliente"), {QStringLiteral("x")}));
    KVWindows::SetProgramStartHandler({});
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("/opt/sib/cliente|x")});
}

TEST(KVWindows, StartUpGuardNamesTheWindowsCreatedBesidesTheMainOne)
{
    QMainWindow principal;
    // The guard's message names the main window by a T and this object name, as TMainView.
    principal.setObjectName(QStringLiteral("MainView"));
    {
        kvtest::TMessageRecorder boxes;
        KVWindows::CheckAutoCreateFormsCount();
        // Other tests may leave a dialog alive; the guard only speaks beyond two windows.
        const bool sozinha = QApplication::topLevelWidgets().size() <= 2;
        // The window above is one of the two allowed, so one more is tolerated. With others left
        // over a box may rightly come, and nothing is checked.
        if (sozinha) {
            EXPECT_TRUE(boxes.requests.isEmpty());
        }
    }
    // Together with the main window these make three, so the guard must speak even if no other
    // test has left a window. They are not shown: being created is enough.
    QDialog a, b;
    a.setObjectName(QStringLiteral("frmA"));
    b.setObjectName(QStringLiteral("frmB"));
    kvtest::TMessageRecorder boxes;
    KVWindows::CheckAutoCreateFormsCount();
    ASSERT_EQ(boxes.requests.size(), 1);
    const QString text = boxes.requests.at(0).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Foram adicionadas janelas à criação automática. Somente a janela "
                                               "principal (TMainView) pode ser criada automaticamente.")));
    // Only asks that the three names are there, since windows left by other tests may be listed
    // too.
    for (const QString& nome : {QStringLiteral("MainView"), QStringLiteral("frmA"), QStringLiteral("frmB")})
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + nome)) << nome.toStdString();
}

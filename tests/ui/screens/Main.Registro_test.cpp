// Every window the program registers at start-up opens inside the 1366 x 768 screen the tests
// run on, centred on its owner's window, and every masked field in it keeps what is typed.
#include "MainViewTestSupport.h"

#include "KV.MaskEdit.h"
#include "KV.UI.h"
#include "KVScreenTestSupport.h"
#include "KV.View.Router.h"
#include "Main.Registro.h"

#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
using namespace mainviewtest;

// The program's registrations, the windows made on the pair of the main window given.
class TRegistroDoPrograma
{
public:
    explicit TRegistroDoPrograma(const TMainView& view) : FAntes(TKVClassRegistry::Nomes())
    {
        TMainRegistro::RegistrarJanelas([&view] { return view.ParEmVigor(); });
    }
    ~TRegistroDoPrograma()
    {
        for (const QString& nome : TKVClassRegistry::Nomes())
            if (!FAntes.contains(nome))
                TKVClassRegistry::UnRegisterClass(nome);
    }

private:
    QStringList FAntes;
};

struct TAberta
{
    bool Mostrada = false;
    QRect Moldura;
    // The masked fields without the rules that keep the typing.
    QStringList SemRegras;
};

// Opens the window as the program does (modally for a dialog) and reads its place once shown.
TAberta Abrir(const QString& classe, QWidget* dono)
{
    TAberta aberta;
    QPointer<QWidget> w = TKVClassRegistry::Create(classe, dono);
    if (!w)
        return aberta;
    auto ler = [&aberta, w] {
        aberta.Mostrada = true;
        aberta.Moldura = w->frameGeometry();
        for (const QLineEdit* e : w->findChildren<QLineEdit*>())
            if (!e->inputMask().isEmpty() && !KVMaskEdit::Installed(e))
                aberta.SemRegras << e->objectName();
    };
    if (auto* d = qobject_cast<QDialog*>(w.data())) {
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, d, [&] {
            if (!w || !w->isVisible())
                return;
            vigia.stop();
            ler();
            d->reject();
        });
        vigia.start();
        d->exec();
    } else {
        w->show();
        QApplication::processEvents();
        ler();
        w->close();
    }
    delete w.data();
    kvtest::FlushDeletes();
    return aberta;
}

} // namespace

// Opened from the main window, from the page it shows and from a dialog over it, every window
// lands inside the screen, centred on the owner's window.
TEST_F(MainViewTest, EveryRegisteredWindowOpensInsideTheScreenCentredOnItsOwner)
{
    TMainView view;
    const TRegistroDoPrograma registro(view);
    primeiraExecucao(view);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, 0, 1366, 768));
    // The main window does not fill the screen, so that centred on it differs from centred on
    // the screen; the dialog stands off the main window's centre.
    view.showNormal();
    view.setGeometry(200, 150, 1000, 560);
    QApplication::processEvents();
    QWidget* pagina = view.PaginaAtual();
    ASSERT_NE(pagina, nullptr);
    ASSERT_EQ(pagina->window(), &view);
    QDialog dialogo(&view);
    dialogo.setGeometry(60, 80, 420, 300);
    dialogo.show();
    QApplication::processEvents();
    ASSERT_GT((dialogo.frameGeometry().center() - view.frameGeometry().center()).manhattanLength(), 300);
    const struct
    {
        const char* nome;
        QWidget* dono;
        QWidget* centro;
    } donos[] = {{"MainWindow", &view, &view}, {"Page", pagina, &view}, {"Dialog", &dialogo, &dialogo}};
    for (const auto& d : donos) {
        SCOPED_TRACE(d.nome);
        const QRect base = d.centro->frameGeometry();
        int mostradas = 0;
        for (const QString& classe : TKVClassRegistry::Nomes()) {
            SCOPED_TRACE(classe.toStdString());
            const TAberta a = Abrir(classe, d.dono);
            if (!a.Mostrada)
                continue;
            ++mostradas;
            EXPECT_TRUE(area.contains(a.Moldura)) << a.Moldura.x() << "," << a.Moldura.y() << " " << a.Moldura.width()
                                                  << "x" << a.Moldura.height();
            // Centred on the owner (moved in where that would cross the screen's edge).
            const QRect centrada = TKVUI::PlaceInside(a.Moldura.size(), a.Moldura, base, area, true);
            EXPECT_EQ(a.Moldura.topLeft(), centrada.topLeft());
            if (a.Moldura.height() < base.height() && a.Moldura.width() < base.width()) {
                EXPECT_LE((a.Moldura.center() - base.center()).manhattanLength(), 2);
            }
            EXPECT_TRUE(a.SemRegras.isEmpty()) << a.SemRegras.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_GE(mostradas, 30);
    }
}

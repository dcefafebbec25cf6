/*
 * Keeps one table for the whole program from class name to factory, and shows the windows made
 * from it on their own, modally or inside a container. A name must be registered before it is
 * shown: the three ways of showing go through CreateView, which throws when the table has no
 * factory for it. CreateView passes no owner; ShowDocked then makes the container the parent.
 */
#include "KV.View.Router.h"

#include "KV.System.Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
QHash<QString, TKVClassRegistry::Factory>& registry()
{
    // Built at the first call, so classes can be registered from static initialisers in whatever
    // order these run.
    static QHash<QString, TKVClassRegistry::Factory> table;
    return table;
}

void centre(QWidget* w)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size has to be settled first, as half of it is subtracted: 800x600 in an area of
        // 1920x1040 at the origin goes to (559, 219), the centre being (959, 519).
        w->adjustSize();
        w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    }
}
} // namespace

void TKVClassRegistry::RegisterClass(const QString& className, Factory factory)
{
    // A second registration under the same name replaces the first.
    registry().insert(className, std::move(factory));
}

void TKVClassRegistry::UnRegisterClass(const QString& className) { registry().remove(className); }

bool TKVClassRegistry::IsRegistered(const QString& className) { return registry().contains(className); }

int TKVClassRegistry::Count() { return int(registry().size()); }

QStringList TKVClassRegistry::Nomes() { return registry().keys(); }

QWidget* TKVClassRegistry::Create(const QString& className, QWidget* owner)
{
    const auto it = registry().constFind(className);
    return it == registry().constEnd() ? nullptr : (*it)(owner);
}

void TKVClassRegistry::HabilitarDisponivel(QAction* acao, bool disponivel, bool regra)
{
    if (!acao)
        return;
    acao->setEnabled(regra && disponivel);
    // The tooltip is the command's text without its mnemonic mark: "&Salvar" shows as "Salvar".
    acao->setToolTip(disponivel ? QString(acao->text()).remove(QLatin1Char('&')) : MensagemIndisponivel());
}

IKVViewRouterPtr TKVViewRouter::New() { return std::make_shared<TKVViewRouter>(); }

QString TKVViewRouter::NotRegisteredMessage(const QString& viewName)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("Não foi possível mostrar a View \"") + viewName + QStringLiteral("\" ") + nl + nl
           + QStringLiteral("Class ") + viewName + QStringLiteral(" not found") + nl + nl + QStringLiteral("Atenção:")
           + nl + nl + QStringLiteral("1. Verifique se o nome está correto") + nl + nl
           + QStringLiteral("2. Verifique se a mesma foi registrada nas devidas sessões do formulário:") + nl
           + QStringLiteral("   initialization ") + nl + QStringLiteral("      RegisterClass(") + viewName
           + QStringLiteral(")") + nl + QStringLiteral("   finalization ") + nl
           + QStringLiteral("      UnRegisterClass(") + viewName + QStringLiteral(")");
}

QWidget* TKVViewRouter::CreateView(const QString& viewName)
{
    // Windows without another owner stay until the program ends, as the platform's did.
    QWidget* view = TKVClassRegistry::Create(viewName, nullptr);
    if (!view)
        throw EKVException(NotRegisteredMessage(viewName));
    return view;
}

IKVViewRouterPtr TKVViewRouter::Show(const QString& viewName)
{
    QWidget* view = CreateView(viewName);
    centre(view);
    view->show();
    // Needs a router held by a shared_ptr, as New() gives; on any other object this throws
    // std::bad_weak_ptr.
    return shared_from_this();
}

int TKVViewRouter::ShowModal(const QString& viewName)
{
    QWidget* view = CreateView(viewName);
    auto* dialog = qobject_cast<QDialog*>(view);
    if (!dialog) {
        // Only a dialog runs modally; a page is shown docked or on its own.
        delete view;
        throw EKVException(QStringLiteral("A View \"") + viewName + QStringLiteral("\" não é uma janela de diálogo."));
    }
    // Only the window type bits are exchanged for Dialog and the other hints stay. A frameless
    // view keeps its flags untouched.
    if (!(view->windowFlags() & Qt::FramelessWindowHint))
        view->setWindowFlags((view->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    centre(view);
    return dialog->exec();
}

void TKVViewRouter::ShowDocked(const QString& viewName, QWidget* container)
{
    QWidget* view = CreateView(viewName);
    view->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    view->setParent(container);
    // A container with a layout keeps it, and the view is added after what is already there.
    if (!container->layout()) {
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    container->layout()->addWidget(view);
    view->setWindowState(Qt::WindowMaximized);
    view->show();
    view->setFocus();
}

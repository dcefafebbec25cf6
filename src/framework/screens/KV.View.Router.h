#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QAction;
class QWidget;

// Registry of window classes by class name, filled once at start-up (each window's unit
// registers its class with RegisterClass from a static initialiser).
class TKVClassRegistry
{
public:
    using Factory = std::function<QWidget*(QWidget* owner)>;

    static void RegisterClass(const QString& className, Factory factory);
    static void UnRegisterClass(const QString& className);
    static bool IsRegistered(const QString& className);
    static int Count();
    static QStringList Nomes();
    // A new window of the class, owned by owner; null when the name is not registered.
    static QWidget* Create(const QString& className, QWidget* owner);

    // A window of another part of the program, opened by its class name: created, given its
    // parameters as Qt dynamic properties, run modally; lerResultado then reads it (its
    // properties) before it is released. QDialog::Rejected when the class is not registered.
    static int ExecutarModal(const QString& className, QWidget* owner, const QVariantMap& propriedades,
                             const std::function<void(QWidget*)>& lerResultado = {});
    // Enables a command by its own rule only while the window behind it is registered; until
    // then its tooltip says so.
    static void HabilitarAcao(QAction* acao, const QString& className, bool regra);
    // The same for a command whose part of the program is there (disponivel) or not.
    static void HabilitarDisponivel(QAction* acao, bool disponivel, bool regra);
    static QString MensagemIndisponivel() { return QStringLiteral("Disponível em uma próxima versão"); }
};

class IKVViewRouter;
using IKVViewRouterPtr = std::shared_ptr<IKVViewRouter>;

// Creates a registered window by name and shows it free-standing, modally or docked.
class IKVViewRouter
{
public:
    virtual ~IKVViewRouter() = default;
    virtual IKVViewRouterPtr Show(const QString& viewName) = 0;
    virtual int ShowModal(const QString& viewName) = 0;
    virtual void ShowDocked(const QString& viewName, QWidget* container) = 0;
};

class TKVViewRouter : public IKVViewRouter, public std::enable_shared_from_this<TKVViewRouter>
{
public:
    static IKVViewRouterPtr New();

    IKVViewRouterPtr Show(const QString& viewName) override;
    int ShowModal(const QString& viewName) override;
    void ShowDocked(const QString& viewName, QWidget* container) override;

    // The window of the name (throws the router's message for an unknown name).
    static QWidget* CreateView(const QString& viewName);
    static QString NotRegisteredMessage(const QString& viewName);
};

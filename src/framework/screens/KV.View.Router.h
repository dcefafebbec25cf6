#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QWidget;

// Registry of window classes by class name, filled once at start-up (each window's unit
// registers its class with RegisterClass), and of the services a lower library calls upward
// through an interface it declares (a window of a higher library), installed at start-up too.
// Windows pass their data through typed calls, never through the registry.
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

    // A command whose part of the program is there (disponivel) or not: enabled by its own rule
    // only while it is there; until then its tooltip says so.
    static void HabilitarDisponivel(QAction* acao, bool disponivel, bool regra);
    static QString MensagemIndisponivel() { return QStringLiteral("Disponível em uma próxima versão"); }

    // The implementation of interface I; installing null takes it away.
    template <class I>
    static void Instalar(std::shared_ptr<I> servico)
    {
        Servico<I>() = std::move(servico);
    }
    // The installed implementation of I; null while none is.
    template <class I>
    static I* Instalado()
    {
        return Servico<I>().get();
    }

private:
    template <class I>
    static std::shared_ptr<I>& Servico()
    {
        static std::shared_ptr<I> servico;
        return servico;
    }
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

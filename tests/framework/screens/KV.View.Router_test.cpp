/*
 * Checks that views are created by class name and shown modally or docked, and that interfaces can
 * be installed in the same registry. The registry is shared by the whole process, so RouterTest
 * registers its three factories before a test and removes them after it. The router finds the
 * factory by name and the view it creates decides what is possible: a dialog can be run modally, a
 * plain widget only docked. An unknown name ends in an exception.
 */
#include "KV.View.Router.h"

#include "KV.System.Exceptions.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TKVClassRegistry::RegisterClass(QStringLiteral("TfrmTesteOk"), [](QWidget* owner) {
            auto* d = new QDialog(owner);
            d->setAttribute(Qt::WA_DeleteOnClose);
            // The timer fires once an event loop runs, so the dialog is closed from inside its own
            // modal loop; accepting it here at once would come before it was run.
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
        TKVClassRegistry::RegisterClass(QStringLiteral("TfrmTesteSemBorda"), [](QWidget* owner) {
            auto* d = new QDialog(owner, Qt::FramelessWindowHint);
            d->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, d, [d] {
                // Looked at while the dialog is open, to see that the router has left the
                // frameless flag alone.
                EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
                d->reject();
            });
            return d;
        });
        TKVClassRegistry::RegisterClass(QStringLiteral("TPaginaTeste"), [](QWidget* owner) {
            auto* w = new QWidget(owner);
            w->setFocusPolicy(Qt::StrongFocus);
            // The name by which the docking test finds the page inside its container.
            w->setObjectName(QStringLiteral("pagina"));
            return w;
        });
    }
    void TearDown() override
    {
        // NamesListTheRegisteredClasses has already removed TPaginaTeste when this runs, so
        // UnRegisterClass also gets a name that is no longer there.
        for (const char* n : {"TfrmTesteOk", "TfrmTesteSemBorda", "TPaginaTeste"})
            TKVClassRegistry::UnRegisterClass(QString::fromLatin1(n));
    }
};

} // namespace

TEST_F(RouterTest, ShowModalReturnsTheDialogsResult)
{
    // One dialog accepts and the other rejects, so a fixed answer from ShowModal could not pass
    // both lines.
    EXPECT_EQ(TKVViewRouter::New()->ShowModal(QStringLiteral("TfrmTesteOk")), QDialog::Accepted);
    EXPECT_EQ(TKVViewRouter::New()->ShowModal(QStringLiteral("TfrmTesteSemBorda")), QDialog::Rejected);
    // A page is never run modally.
    try {
        TKVViewRouter::New()->ShowModal(QStringLiteral("TPaginaTeste"));
        ADD_FAILURE() << "a page ran modally";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A View \"TPaginaTeste\" não é uma janela de diálogo."));
    }
}

TEST_F(RouterTest, ShowDockedEmbedsBorderlessInTheContainer)
{
    QWidget container;
    container.resize(400, 300);
    // Shown first, because isVisible() is true only when the ancestors are visible as well.
    container.show();
    TKVViewRouter::New()->ShowDocked(QStringLiteral("TPaginaTeste"), &container);
    auto* page = container.findChild<QWidget*>(QStringLiteral("pagina"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &container);
    EXPECT_FALSE(page->isWindow());
    EXPECT_TRUE(page->isVisible());
}

TEST_F(RouterTest, UnknownNameRaisesTheMessage)
{
    try {
        TKVViewRouter::New()->ShowModal(QStringLiteral("TfrmNaoExiste"));
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        const QString msg = e.message();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível mostrar a View \"TfrmNaoExiste\" \r\n\r\n")));
        EXPECT_TRUE(msg.endsWith(QStringLiteral("      UnRegisterClass(TfrmNaoExiste)")));
        // One of the four is in the opening line and one in the closing line checked above; the
        // other two stand between them.
        EXPECT_EQ(msg.count(QStringLiteral("TfrmNaoExiste")), 4);
    }
}

TEST_F(RouterTest, NamesListTheRegisteredClasses)
{
    const QStringList nomes = TKVClassRegistry::Nomes();
    // Compared with Count() and not with 3, as the program may have registered classes of its own.
    EXPECT_EQ(nomes.size(), TKVClassRegistry::Count());
    for (const char* n : {"TfrmTesteOk", "TfrmTesteSemBorda", "TPaginaTeste"})
        EXPECT_TRUE(nomes.contains(QString::fromLatin1(n))) << n;
    TKVClassRegistry::UnRegisterClass(QStringLiteral("TPaginaTeste"));
    EXPECT_FALSE(TKVClassRegistry::Nomes().contains(QStringLiteral("TPaginaTeste")));
}

namespace {
class ISaudacao
{
public:
    virtual ~ISaudacao() = default;
    virtual QString Texto() const = 0;
};
class TSaudacao : public ISaudacao
{
public:
    explicit TSaudacao(QString texto) : FTexto(std::move(texto)) {}
    QString Texto() const override { return FTexto; }

private:
    QString FTexto;
};
// Has no implementation on purpose: it shows that installing ISaudacao leaves the place of another
// interface empty.
class IOutra
{
public:
    virtual ~IOutra() = default;
};
} // namespace

// An interface a lower library declares: nothing until installed, the last installed after, and
// nothing again once taken away; each interface has its own.
TEST(ClassRegistryInterfaces, InstalledTakenAwayAndKeptApart)
{
    EXPECT_EQ(TKVClassRegistry::Instalado<ISaudacao>(), nullptr);
    // The place is chosen by the interface named in the template argument, not by the class of the
    // object, so the lookup needs to know nothing of TSaudacao.
    TKVClassRegistry::Instalar<ISaudacao>(std::make_shared<TSaudacao>(QStringLiteral("olá")));
    ASSERT_NE(TKVClassRegistry::Instalado<ISaudacao>(), nullptr);
    EXPECT_EQ(TKVClassRegistry::Instalado<ISaudacao>()->Texto(), QStringLiteral("olá"));
    EXPECT_EQ(TKVClassRegistry::Instalado<IOutra>(), nullptr);
    // Replaces the first object directly, without taking it away before.
    TKVClassRegistry::Instalar<ISaudacao>(std::make_shared<TSaudacao>(QStringLiteral("bom dia")));
    EXPECT_EQ(TKVClassRegistry::Instalado<ISaudacao>()->Texto(), QStringLiteral("bom dia"));
    // Installing null is how an interface is taken away; it also keeps this object from reaching
    // later tests.
    TKVClassRegistry::Instalar<ISaudacao>(nullptr);
    EXPECT_EQ(TKVClassRegistry::Instalado<ISaudacao>(), nullptr);
}

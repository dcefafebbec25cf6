#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "KV.Entity.Colunas.h"
#include "KV.Entity.Pattern.h"
#include "KV.ItemCombo.h"
#include "KV.System.Exceptions.h"

class QComboBox;
class QWidget;

// One widget shown as one column of a model, whatever the model: the half of the binder that
// does not depend on the model's type. Widget kinds: QLineEdit (optionally with an edit mask
// written as "###.###.###-##;0; "), TKVDateEdit, QComboBox (values in the items' data) and
// QCheckBox ("S" checked, anything else clear). Values are a QString for text columns, an int
// for integer columns (0 shows as an empty edit or the empty item) and a TDate for dates.
namespace KVBinderWidget {

// True for the kinds above; a date column takes only a TKVDateEdit.
bool Suportado(const QWidget* widget, TKVColunaTipo tipo);
// Puts the edit mask on a line edit (and the column's size as its length when unmasked) and
// keeps control characters out of it (TKVValidadorTexto).
void Preparar(QWidget* widget, TKVColunaTipo tipo, const QString& mascara, int tamanho);
// Shows a value. Signals stay blocked, so nothing that listens to the widget runs. A combo
// that holds no item of that value gets one showing the value as it is, so that a stored code
// the list does not know is neither hidden nor lost.
void Escrever(QWidget* widget, TKVColunaTipo tipo, const QString& mascara, const QVariant& valor);
// The value the widget holds, in the column's kind.
QVariant Ler(const QWidget* widget, TKVColunaTipo tipo, const QString& mascara);
// Read-only: edits stop taking input (a date edit hides its calendar), lists and check boxes
// stop changing.
void SomenteLeitura(QWidget* widget, bool somenteLeitura);

// Fills a list with the items (the value in each item's data); a blank item first when asked.
void PreencherCombo(QComboBox* combo, const TKVItensCombo& itens, bool itemVazio = false);
// The item holding that value, compared as text and never by position: an integer 0 or an
// empty text finds the item whose value is "0" or, failing that, the blank item. -1 when none.
int IndiceDoValor(const QComboBox* combo, const QVariant& valor, TKVColunaTipo tipo);
// The value of the chosen item as text ("" for none or the blank item).
QString ValorDoCombo(const QComboBox* combo);

} // namespace KVBinderWidget

// Binds widgets to columns of a domain model through its column table (KVEntityGenerico::Coluna,
// names compared without regard to case). Carregar shows a model with every widget's signals
// blocked, so change rules that listen to user edits never fire on a load. Gravar writes only
// the bound columns: every other column of the model keeps its value, and a widget the user
// did not change gives back exactly the value it was loaded with (no mask, length or list can
// rewrite a stored value on a save).
template <class M>
class TKVBinder
{
public:
    // The mask defaults to the column's own edit mask. Throws EKVException when the model has no
    // such column or the widget is of no supported kind.
    TKVBinder& Ligar(const QString& coluna, QWidget* widget) { return Ligar(coluna, widget, QString(), false); }
    TKVBinder& Ligar(const QString& coluna, QWidget* widget, const QString& mascara)
    {
        return Ligar(coluna, widget, mascara, true);
    }

    // True when the model has that column as a member (what Ligar accepts).
    static bool TemColuna(const QString& coluna)
    {
        const TKVColuna<M>* c = KVEntityGenerico<M>::Coluna(coluna);
        return c && c->Propriedade;
    }

    QWidget* Widget(const QString& coluna) const
    {
        const TLigacao* l = Busca(coluna);
        return l ? l->Widget : nullptr;
    }
    // The bound columns in binding order, spelled as the model spells them.
    QStringList Colunas() const
    {
        QStringList out;
        for (const TLigacao& l : FLigacoes)
            out << l.Coluna->Name();
        return out;
    }

    void Carregar(const M& model)
    {
        for (TLigacao& l : FLigacoes) {
            l.Carregado = ValorDoModel(model, *l.Coluna);
            KVBinderWidget::Escrever(l.Widget, l.Coluna->Tipo(), l.Mascara, l.Carregado);
            l.Exibido = KVBinderWidget::Ler(l.Widget, l.Coluna->Tipo(), l.Mascara);
            l.TemCarga = true;
        }
    }

    void Gravar(M& model) const
    {
        for (const TLigacao& l : FLigacoes)
            Atribuir(model, *l.Coluna, ValorDe(l));
    }

    // The value a column would be saved with; an invalid QVariant for a column not bound.
    QVariant Valor(const QString& coluna) const
    {
        const TLigacao* l = Busca(coluna);
        return l ? ValorDe(*l) : QVariant();
    }

    // Shows one value in a bound column's widget, as a program change (no signal fires); it is
    // saved as shown.
    void Mostrar(const QString& coluna, const QVariant& valor)
    {
        if (const TLigacao* l = Busca(coluna))
            KVBinderWidget::Escrever(l->Widget, l->Coluna->Tipo(), l->Mascara, valor);
    }

    void SomenteLeitura(bool somenteLeitura)
    {
        for (const TLigacao& l : FLigacoes)
            KVBinderWidget::SomenteLeitura(l.Widget, somenteLeitura);
    }

private:
    struct TLigacao
    {
        const TKVColuna<M>* Coluna;
        QWidget* Widget;
        QString Mascara;
        QVariant Carregado;   // the model's value at the last load
        QVariant Exibido;     // what the widget gave back right after that load
        bool TemCarga = false;
    };

    TKVBinder& Ligar(const QString& coluna, QWidget* widget, const QString& mascara, bool mascaraDada)
    {
        const TKVColuna<M>* c = KVEntityGenerico<M>::Coluna(coluna);
        if (!c || !c->Propriedade)
            throw EKVException(QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(coluna, M::TableName()));
        if (!KVBinderWidget::Suportado(widget, c->Tipo()))
            throw EKVException(QStringLiteral("O campo \"%1\" está ligado a um controle sem suporte.").arg(coluna));
        const QString m = mascaraDada ? mascara : (c->Mascara ? QString::fromUtf8(c->Mascara) : QString());
        KVBinderWidget::Preparar(widget, c->Tipo(), m, c->Tamanho);
        for (TLigacao& l : FLigacoes)
            if (l.Coluna == c) {
                l = TLigacao{c, widget, m, {}, {}, false};
                return *this;
            }
        FLigacoes.push_back(TLigacao{c, widget, m, {}, {}, false});
        return *this;
    }

    const TLigacao* Busca(const QString& coluna) const
    {
        const TKVColuna<M>* c = KVEntityGenerico<M>::Coluna(coluna);
        for (const TLigacao& l : FLigacoes)
            if (l.Coluna == c)
                return &l;
        return nullptr;
    }

    QVariant ValorDe(const TLigacao& l) const
    {
        const QVariant atual = KVBinderWidget::Ler(l.Widget, l.Coluna->Tipo(), l.Mascara);
        return l.TemCarga && atual == l.Exibido ? l.Carregado : atual;
    }

    static QVariant ValorDoModel(const M& model, const TKVColuna<M>& c)
    {
        return KVEntityGenerico<M>::Valor(model, c.Name());
    }

    static void Atribuir(M& model, const TKVColuna<M>& c, const QVariant& valor)
    {
        KVEntityGenerico<M>::Atribuir(model, c.Name(), valor);
    }

    std::vector<TLigacao> FLigacoes;
};

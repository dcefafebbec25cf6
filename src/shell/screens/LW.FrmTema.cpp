/*
 * Fills a list with the theme names and turns a click or activation of a row into a skin change.
 * The constructor loads the list from TKVTema and marks the theme in force. Escolher maps the
 * shown name back to a skin, applies it, stores it in the options row and then emits Alterado.
 */
#include "LW.FrmTema.h"

#include "DmUI.KV.h"
#include "KV.Tema.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TLWFrmTema::TLWFrmTema(TLWFrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent), FlstTema(new QListWidget(this))
{
    setObjectName(QStringLiteral("LWFrmTema"));
    FlstTema->setObjectName(QStringLiteral("lstTema"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Escolha um dos Temas abaixo"), this));
    layout->addWidget(FlstTema, 1);

    const TKVTema temas;
    // A line is cut at its first semicolon, so "A;B" shows as "A"; Escolher later looks the skin
    // up by this shown text.
    for (const QString& linha : temas.GetSLTema())
        FlstTema->addItem(linha.section(QLatin1Char(';'), 0, 0));
    // The theme in force is the one marked; the row's own when no controller runs.
    const QString atual = dmUIKV && !dmUIKV->SkinName().isEmpty() ? dmUIKV->SkinName() : Opcao().Tema;
    const int indice = temas.GetItemIndex(atual);
    if (indice >= 0)
        FlstTema->setCurrentRow(indice);
    connect(FlstTema, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Escolher(item->text()); });
    connect(FlstTema, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Escolher(item->text()); });
}

QWidget* TLWFrmTema::ControleInicial() const { return FlstTema; }

void TLWFrmTema::Escolher(const QString& descricao)
{
    // A name without a skin ends here, leaving the look, the options row and the marked row
    // unchanged.
    const QString skin = TKVTema().GetNome(descricao);
    if (skin.isEmpty())
        return;
    // MatchFixedString ignores case, so a name passed in by code marks its row even when its
    // capitals differ.
    const QList<QListWidgetItem*> itens = FlstTema->findItems(descricao.trimmed(), Qt::MatchFixedString);
    if (!itens.isEmpty())
        FlstTema->setCurrentItem(itens.first());
    if (dmUIKV)
        dmUIKV->SetSkin(skin);
    Opcao().Tema = skin;
    emit Alterado();
}

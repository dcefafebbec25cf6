/*
 * Offers a single option, generating the XML without validation, above a panel that explains its
 * consequences. Only the check box is bound to the options row; the panel is fixed text, built
 * once in the constructor with the company's name filled in.
 */
#include "LW.FrmOpcaoValida.h"

#include "DmUI.KV.h"
#include "KV.Windows.Application.h"
#include "LW.Icones.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TLWFrmOpcaoValida::TLWFrmOpcaoValida(TLWFrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent),
      FchkEnviarSemValidar(new QCheckBox(QStringLiteral("Não validar informações durante a geração do arquivo XML"), this)),
      FlblAviso(new QLabel(this))
{
    setObjectName(QStringLiteral("LWFrmOpcaoValida"));
    FchkEnviarSemValidar->setObjectName(QStringLiteral("chkEnviarSemValidar"));

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnAviso"));
    // Without this the frame would not paint its own Window colour, and the palette set below
    // would not show as a background.
    painel->setAutoFillBackground(true);
    QPalette cores = painel->palette();
    cores.setColor(QPalette::Window, TdmUIKV::GetWarningPanelColor());
    // The text colour is fixed together with the background, so that a theme with light text does
    // not change the contrast inside the panel. The labels in the panel inherit both.
    cores.setColor(QPalette::WindowText, Qt::black);
    painel->setPalette(cores);
    painel->setFrameShape(QFrame::StyledPanel);
    auto* imagem = new QLabel(painel);
    imagem->setPixmap(TLWIcones::Icone(QStringLiteral("KV_WARNING32")).pixmap(32, 32));
    imagem->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The label was created on the page, before the panel existed; it moves here to sit on the
    // panel and take its palette.
    FlblAviso->setParent(painel);
    FlblAviso->setObjectName(QStringLiteral("lblAviso"));
    FlblAviso->setTextFormat(Qt::RichText);
    FlblAviso->setWordWrap(true);
    FlblAviso->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The label reads its text as HTML, so the company's name is escaped before it goes in: an
    // ampersand or an angle bracket in the name is then shown as typed and not read as markup.
    FlblAviso->setText(
        QStringLiteral("Esta opção permite gerar o arquivo XML para a ANS <b>sem validar</b>.<br><br>Ao marcar esta opção, "
                       "a inteligência do validador  será desabilitada, e os erros se existirem serão reportados "
                       "diretamente pela ANS.<br><br> O uso desta opção isenta a <b>%COMPANYNAME%</b> de qualquer "
                       "conformidade legal, ficando por conta e risco da Operadora a correção dos erros.<br><br>Frisamos "
                       "que o suporte para quem utiliza esta opção será restrito, pois os erros e entendimentos passam a "
                       "ser entre ANS e Operadora.")
            .replace(QStringLiteral("%COMPANYNAME%"), KVApp->CompanyName().toHtmlEscaped()));
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(10, 10, 10, 10);
    linha->setSpacing(10);
    linha->addWidget(imagem, 0, Qt::AlignTop);
    linha->addWidget(FlblAviso, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(FchkEnviarSemValidar);
    layout->addWidget(painel);
    layout->addStretch(1);

    // This page has no Colunas list of its own, so a change of the column's name here has to be
    // matched where the dialog names the columns it writes.
    Ligar(QStringLiteral("ENVIAR_XML_SEM_VALIDAR"), FchkEnviarSemValidar);
}

QWidget* TLWFrmOpcaoValida::ControleInicial() const { return FchkEnviarSemValidar; }

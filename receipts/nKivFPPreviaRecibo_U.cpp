#include "nKivFPPreviaRecibo_U.h"

void TnKivFPPreviaRecibo::CriarPaineis() {
    TnPainel& previa = AreaCliente().CriarPainel(QStringLiteral("pnlPrevia"));
    previa.Visible = false;
    TnPainel& recibo = previa.CriarPainel(QStringLiteral("nPanelRecibo"), alTop);
    recibo.Height = 65;
    recibo.Bevel = bvTiled;
    auto lado = [&](const QString& painel, TnAlinhamento align, const QString& cab, const QString& rotulo, const QString& rotuloNome,
                    const QString& grade) {
        TnPainel& p = previa.CriarPainel(painel, align);
        TnPainel& c = p.CriarPainel(cab, alTop);
        c.Height = 49;
        c.Bevel = bvTiled;
        TnRotuloPainel& r1 = c.CriarRotulo(rotulo, {});
        r1.Left = 8;
        r1.Top = 4;
        TnRotuloPainel& r2 = c.CriarRotulo(rotuloNome, {});
        r2.Left = 100;
        r2.Top = 4;
        p.CriarGrade(grade).Align = alClient;
    };
    lado(QStringLiteral("nPanel1"), alLeft, QStringLiteral("nPanel3"), QStringLiteral("nLabelInq"), QStringLiteral("nLabelInqNome"),
         QStringLiteral("nDBGridInq"));
    previa.CriarSplitter(QStringLiteral("JvNetscapeSplitter1"), alLeft);
    lado(QStringLiteral("nPanel4"), alClient, QStringLiteral("nPanel5"), QStringLiteral("nLabelProp"), QStringLiteral("nLabelPropNome"),
         QStringLiteral("nDBGridProp"));
}

KIV_REGISTRAR_FORM(TnKivFPPreviaRecibo)

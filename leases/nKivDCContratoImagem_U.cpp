#include "nKivDCContratoImagem_U.h"

// The list never selects the documents' contents.
void TnKivDCContratoImagem::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;SEQ");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Locação"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 280,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.SEQ, t_t.NOMEARQUIVOBLOB, t_t.COMENTARIO FROM CONTRATOIMAGEM t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.SEQ");
    d.Caption = QStringLiteral("Documentos Diversos");
    d.TipoForm = ntfConGrid;
    d.CadCons = QStringLiteral("nKivDMContratoImagem");
    d.PodeAlterarChave = false;
    d.Indices = {{QStringLiteral("Nome"), QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;NOMEARQUIVOBLOB")}};
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").Visivel(false);
    d.Campo("SEQ").Dicionario("SEQSMALL").Visivel(false);
    d.Campo("NOMEARQUIVOBLOB").Dicionario("NOMEARQUIVOBLOB");
    d.Campo("COMENTARIO").Dicionario("DICSTR250").Rotulo("Comentário");
}

KIV_REGISTRAR_MODULO(TnKivDCContratoImagem)

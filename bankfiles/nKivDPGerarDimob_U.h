#pragma once
// The yearly DIMOB declaration: one fixed-width file per company, written from the data
// the DIMOB service gathers (declarant, rentals), and a message-tree node per company
// (the file written, or why none could be).
#include "Dimob.h"
#include "TnDMPowerParam.h"

namespace kiv::banco {
class TGeneratorFile;
}

class TnKivDPGerarDimob : public TnDMPowerParam {
    KIV_CLASSE(TnKivDPGerarDimob)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    static const QString kPastaInexistente, kCancelado, kPadraoNome;
    // The file name of a company for a pattern (tokens in any letter case; characters a
    // file name cannot hold become "_"), with ".txt".
    static QString NomeArquivo(const QString& padrao, int codigoEscrit, const QString& inscFederal, const QString& nome,
                               const QString& apelido, int ano);
    // A DIMOB amount: whole cents, 14 digits.
    static QString Valor(kiv::Money v);
    // The lines of one company's file (the record layout of the declaration).
    static QStringList Linhas(Ndimob::TnDimob& dimob, int ano, bool vendaInterm, bool vendaIncorp, bool locacao);
    // Declares the records of that file on a generator.
    static void Declarar(kiv::banco::TGeneratorFile& g, Ndimob::TnDimob& dimob, int ano, bool vendaInterm, bool vendaIncorp, bool locacao);

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;

    // The files written by the last run.
    QStringList Arquivos;

private:
    struct TEmpresa {
        int codigo = 0;
        QString inscFederal, nome, apelido, padrao;
    };
    void gerarEmpresa(const TEmpresa& e, const QString& pasta, int ano, bool interm, bool incorp, bool locacao);
};

#pragma once
// Enumerations of the rental domain with their stored values, and the
// company's standard events.
#include <QString>

// Side of a person on a receipt (TIPOPESSOA).
enum class TTipoPessoa : int { Proprietario = 1, Inquilino = 2 };

// Month of a date relative to the competence (MESCOMPETENCIA, stored as the ordinal).
enum class TMesCompetencia : int { Anterior = 0, Atual = 1, Seguinte = 2 };

// Kind of day a day number counts (TIPODIA, stored as the ordinal):
// Util = the n-th business day of the month, Corrido = the calendar day of the month.
enum class TTipoDia : int { Util = 0, Corrido = 1 };

// Federal registration kind of a person (TIPOINSCFEDERAL).
enum class TTipoInscricao : int { Nenhuma = 0, Fisica = 1, Juridica = 2, Outra = 9 };

// Base of the administration fee (INCIDTAXADMIN).
enum class TIncidenciaTaxaAdmin : int { Aluguel = 1, AluguelMenosBonificacao = 2 };

// Situation of a title (SITUACAO).
enum class TSituacaoTitulo : int { Aberta = 0, Quitada = 1 };

// Payout marker of a title settlement (PAGADORTITULO): empty/0 = not paid out.
enum class TMarcadorRepasse : int { Nenhum = 0, Carteira = 1, Cheque = 2, Remessa = 3 };

QString TextoTipoPessoa(TTipoPessoa t);
QString TextoMesCompetencia(TMesCompetencia m);
QString TextoTipoDia(TTipoDia t);
TMesCompetencia MesCompetenciaDeInt(int armazenado);   // refuses unknown values
TTipoDia TipoDiaDeInt(int armazenado);                 // refuses unknown values
TIncidenciaTaxaAdmin IncidenciaDeInt(int armazenado);  // NULL (0) reads as 2, the column default
TMarcadorRepasse MarcadorDeInt(int armazenado);        // 0 and NULL = Nenhum; unknown values refused

// The company's standard events (EMPRESACONFIGURACAO) and the IRRF event.
struct TEventosEmpresa {
    int repasse = 0;        // CODIGOEVENTOPROP: the owner's rent credit
    int aluguel = 0;        // CODIGOEVENTOINQUI: the tenant's rent
    int bonificacao = 0;    // CODIGOEVENTOBONIF
    int taxaAdmin = 0;      // CODIGOEVENTOADMIN
    int multaRescisao = 0;  // CODIGOEVENTORESCCONT
    int multaAtraso = 0;    // CODIGOEVENTOMULTALOC
    int irrf = 0;           // CODIGOEVENTOIRRF

    // Refuses the first missing event, in the order of the company configuration.
    // The IRRF event is checked only where withholding applies.
    void Validar() const;
};

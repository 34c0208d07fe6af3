#include "app/Desfecho.h"

#include <algorithm>
#include <exception>

#include "foundation/Aritmetica.h"
#include "foundation/Erros.h"
#include "nucleo/CopiaDanificada.h"

void TResumoRestauracao::Registra(TDesfecho d) {
    pPior = std::max(pPior, d);
    pCancelado = pCancelado || d == TDesfecho::Cancelado;
}

void TResumoRestauracao::RegistraAbertura(Abertura a) {
    abertura = a;
    switch (a) {
        case Abertura::Ok:
            break;
        case Abertura::NaoExiste:
        case Abertura::NaoAbre:
            Registra(TDesfecho::OrigemIndisponivel);
            break;
        case Abertura::NaoEhDoProduto:
        case Abertura::Outra:
            Registra(TDesfecho::BackupInvalido);
            break;
        case Abertura::Cancelada:
            Registra(TDesfecho::Cancelado);
            break;
    }
}

TDesfecho TResumoRestauracao::Desfecho() const {
    TDesfecho d = pPior;
    if (NaoRestaurados() > 0 || restauradosSemMetadados > 0) {
        d = std::max(d, TDesfecho::ComFalhas);
    }
    if (falhasDeSenha > 0 && falhasDeSenha == falhas && restaurados == 0) {
        d = std::max(d, TDesfecho::BackupInvalido);  // senha errada para todos
    }
    return d;
}

int64_t TResumoRestauracao::NaoRestaurados() const {
    return SomaLimitada(falhas, falhasDePasta);
}

namespace {

// As palavras de um aviso final: a restauração ou o teste.
struct TPalavrasDoAviso {
    WideString exito, comFalhas, umItem, itens, umArquivo, arquivos;
};

// exito quando nada falhou; senão comFalhas, quantos itens (arquivos e pastas)
// falharam e quantos arquivos saíram sem parte dos seus dados.
WideString TextoDoAviso(const TResumoRestauracao& resumo, const TPalavrasDoAviso& p) {
    const int64_t n = resumo.NaoRestaurados();
    const int64_t sem = resumo.restauradosSemMetadados;
    if (n == 0 && sem == 0) {
        return p.exito;
    }
    WideString r = p.comFalhas;
    if (n > 0) {
        r += n == 1 ? u" 1 " + p.umItem
                    : u" " + texto::Decimal(static_cast<uint64_t>(n)) + u" " + p.itens;
    }
    if (sem > 0) {
        r += sem == 1 ? u" 1 " + p.umArquivo
                      : u" " + texto::Decimal(static_cast<uint64_t>(sem)) + u" " + p.arquivos;
        r += W(" (fluxos alternativos ou segurança; ver o log).");
    }
    return r;
}

}  // namespace

WideString TextoDoAvisoFinal(const TResumoRestauracao& resumo, const WideString& textoDeExito) {
    return TextoDoAviso(resumo, {textoDeExito, W("Restauração concluída com falhas:"),
                                 W("item não foi restaurado."), W("itens não foram restaurados."),
                                 W("arquivo foi restaurado sem parte dos seus dados"),
                                 W("arquivos foram restaurados sem parte dos seus dados")});
}

WideString TextoDoAvisoDoTeste(const TResumoRestauracao& resumo) {
    return TextoDoAviso(
        resumo, {W("Teste concluído: nenhum problema encontrado."),
                 W("Teste concluído com falhas:"), W("item falhou na conferência."),
                 W("itens falharam na conferência."), W("arquivo veio sem parte dos seus dados"),
                 W("arquivos vieram sem parte dos seus dados")});
}

WideString TextoDasPerdas(const WideString& arquivo, const plataforma::PerdasDoBackup& perdas) {
    return u"\"" + arquivo + W("\" ") + MotivoDasPerdas(perdas);
}

WideString LinhaDoDesfecho(const TResumoRestauracao& resumo) {
    const auto n = [](int64_t v) { return texto::Decimal(static_cast<uint64_t>(v)); };
    return W("Fim da restauração: ") + n(resumo.restaurados - resumo.naoSobrescritos) +
           W(" restaurado(s), ") + n(resumo.naoSobrescritos) + W(" não sobrescrito(s), ") +
           n(resumo.NaoRestaurados()) + W(" falha(s), ") + n(resumo.restauradosSemMetadados) +
           W(" sem parte dos dados.");
}

WideString MotivoDasPerdas(const plataforma::PerdasDoBackup& perdas) {
    WideString oque;
    const auto junta = [&oque](const WideString& parte) {
        if (!oque.empty()) {
            oque += u", ";
        }
        oque += parte;
    };
    if (perdas.seguranca) {
        junta(W("os dados de segurança"));
    }
    for (const WideString& fluxo : perdas.fluxos) {
        junta(W("o fluxo alternativo \"") + fluxo + u"\"");
    }
    return W("restaurado sem ") + oque + u".";
}

namespace {

TVeredito Falha(WideString detalhe) {
    return {TVeredito::Tipo::Falha, std::move(detalhe), false, WideString()};
}

}  // namespace

TVeredito VereditoDaExcecaoEmCurso(const WideString& origem) {
    try {
        throw;
    } catch (const EUserCancel&) {
        // A sobrescrita cancelada também (EUserCancelSobrescricaoDeArquivo).
        return {TVeredito::Tipo::Cancelado, WideString(), false, WideString()};
    } catch (const EFileExists& e) {
        return {TVeredito::Tipo::PastaDeDestinoFaltando, WideString(), false, e.FileName()};
    } catch (const EFileCreate&) {
        return Falha(W("não foi possível criar arquivo."));
    } catch (const EDCLCRC& e) {
        // Com um arquivo já no destino: onde a cópia danificada ficou.
        const auto* aoLado = dynamic_cast<const EDCLCRCAoLado*>(&e);
        return Falha(W("problemas no CRC. O arquivo não foi restaurado corretamente.") +
                     (aoLado ? aoLado->Complemento() : WideString()));
    } catch (const EDCLPassword& e) {
        return {TVeredito::Tipo::Falha, e.Message(), true, WideString()};
    } catch (const EDCLSize& e) {
        return Falha(e.Message());
    } catch (const EDCLEOD&) {
        return Falha(u"o arquivo " + origem + W(" terminou antes do fim dos dados."));
    } catch (const EDCLExplode& e) {
        if (!e.Message().empty()) {
            return Falha(e.Message());
        }
        // O nome do arquivo ZIP (não só a sua extensão).
        return Falha(u"o arquivo " + origem +
                     W(" não foi gerado pelo K.A.P Backup ou está corrompido."));
    } catch (const EDiskFull&) {
        return Falha(W("unidade de destino cheia."));
    } catch (const EDestinoSemEsparsos& e) {
        return Falha(W("o sistema de arquivos do destino não guarda arquivos esparsos: os "
                       "buracos de \"") +
                     e.FileName() + W("\" ocupariam espaço de verdade."));
    } catch (const EFileRead& e) {
        return Falha(W("não foi possível ler o arquivo ") + e.FileName() + u".");
    } catch (const EFileWrite&) {
        return Falha(W("não foi possível escrever no arquivo."));
    } catch (const EFileNameTooLong&) {
        return Falha(W("restauração de arquivo com nome muito extenso."));
    } catch (const EFile&) {
        return Falha(W("não foi possível restaurar arquivo."));
    } catch (const EPathError& e) {
        return Falha(e.Message());
    } catch (const ESaidaRecusada& e) {
        return Falha(e.Message());
    } catch (const EFind& e) {
        return Falha(e.Message());
    } catch (const EKAPTape& e) {
        return Falha(e.Message());
    } catch (const WideException&) {
        return Falha(W("não foi possível restaurar arquivo."));
    }
}

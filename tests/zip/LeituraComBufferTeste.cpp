// Leitura com buffer de um arquivo aberto: a mesma sequência de leituras e
// posicionamentos, com e sem buffer, entrega os mesmos bytes e as mesmas posições.
// Os casos misturam pedidos pequenos (registros), grandes (leitura direta),
// posicionamentos dentro e fora do que já está no buffer, e o fim do arquivo.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "zip/RegistrosLeitura.h"

namespace {

using plataforma::Origem;

struct Passo {
    enum Tipo { Le, Vai } tipo;
    int64_t valor;  // bytes pedidos, ou deslocamento
    Origem origem = Origem::Inicio;
};

// O que a fonte entregou: bytes lidos e posições (ou erros) de cada passo.
std::string Executa(TFonteZip& fonte, const std::vector<Passo>& passos) {
    std::string saida;
    std::vector<uint8_t> destino;
    for (const Passo& p : passos) {
        if (p.tipo == Passo::Le) {
            destino.assign(static_cast<size_t>(p.valor), 0);
            // Junta pedaços como os registros fazem (uma fonte pode entregar menos).
            uint32_t erro = 0;
            const uint32_t lidos =
                LeAteOFim(fonte, destino.data(), static_cast<uint32_t>(p.valor), erro);
            saida += "L" + std::to_string(lidos) + "e" + std::to_string(erro) + ":";
            saida.append(destino.begin(), destino.begin() + lidos);
        } else {
            uint64_t nova = 0;
            const uint32_t erro = fonte.Posiciona(p.valor, p.origem, &nova);
            saida += "P" + std::to_string(erro) + "@" + (erro ? "-" : std::to_string(nova)) + ";";
        }
    }
    return saida;
}

class LeituraComBuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        conteudo.resize(3 * TBufferDeLeitura::kTamanho + 1234);
        std::mt19937 gerador(7);
        for (auto& c : conteudo) {
            c = static_cast<char>(gerador());
        }
        GravaArquivoInteiro(pasta / "dados.bin", conteudo);
        nome = pasta.Programa() + u"\\dados.bin";
    }

    plataforma::Arquivo Abre() const {
        plataforma::Arquivo f;
        EXPECT_EQ(0u, plataforma::Arquivo::Abre(nome, plataforma::Acesso::Leitura,
                                                plataforma::Compartilhamento::Leitura,
                                                plataforma::Criacao::SoExistente, f));
        return f;
    }

    // Compara a fonte com buffer à fonte direta.
    void Confere(const std::vector<Passo>& passos) {
        plataforma::Arquivo direto = Abre(), comBuffer = Abre();
        TFonteArquivo semBuffer(direto);
        TBufferDeLeitura buffer;
        TFonteArquivo fonte(comBuffer, &buffer);
        EXPECT_EQ(Executa(semBuffer, passos), Executa(fonte, passos));
    }

    PastaDeTeste pasta;
    std::string conteudo;
    WideString nome;
};

TEST_F(LeituraComBuffer, SequenciasConhecidasDaoOsMesmosBytesEPosicoes) {
    const int64_t k = TBufferDeLeitura::kTamanho;
    const int64_t total = 3 * k + 1234;
    const std::vector<std::vector<Passo>> casos = {
        // Registros seguidos, sem posicionar antes (posição do sistema desconhecida).
        {{Passo::Le, 30}, {Passo::Le, 25}, {Passo::Vai, 0, Origem::Atual}, {Passo::Le, 12}},
        // Voltar para dentro do que já está no buffer, e para antes dele.
        {{Passo::Vai, 100},
         {Passo::Le, 46},
         {Passo::Vai, 110},
         {Passo::Le, 20},
         {Passo::Vai, -50, Origem::Atual},
         {Passo::Le, 10},
         {Passo::Vai, 50},
         {Passo::Le, 70}},
        // Pedido grande no meio de um buffer cheio, depois leituras diretas.
        {{Passo::Vai, 0},
         {Passo::Le, 30},
         {Passo::Le, 12596},
         {Passo::Le, 12596},
         {Passo::Le, 3},
         {Passo::Vai, 0, Origem::Atual}},
        // Atravessa o fim do buffer e o fim do arquivo.
        {{Passo::Vai, k - 5},
         {Passo::Le, 10},
         {Passo::Vai, total - 7},
         {Passo::Le, 30},
         {Passo::Le, 30},
         {Passo::Vai, 0, Origem::Atual}},
        // Relativos ao fim, posição negativa (erro sem mudar nada) e além do fim.
        {{Passo::Vai, -22, Origem::Fim},
         {Passo::Le, 8},
         {Passo::Vai, -1000000, Origem::Atual},
         {Passo::Le, 8},
         {Passo::Vai, total + 100},
         {Passo::Le, 5},
         {Passo::Vai, 3},
         {Passo::Le, 4}},
        // Posição desconhecida, bytes pendentes no buffer e um relativo à atual.
        {{Passo::Le, 7}, {Passo::Vai, 1000, Origem::Atual}, {Passo::Le, 9}},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE("caso " + std::to_string(i));
        Confere(casos[i]);
    }
}

TEST_F(LeituraComBuffer, SequenciasAleatoriasDaoOsMesmosBytesEPosicoes) {
    const int64_t total = static_cast<int64_t>(conteudo.size());
    std::mt19937 gerador(2024);
    for (int rodada = 0; rodada < 40; ++rodada) {
        std::vector<Passo> passos;
        for (int i = 0; i < 60; ++i) {
            const uint32_t sorteio = gerador() % 10;
            if (sorteio < 6) {
                // Pedidos de registro, de dados pequenos e de leitura direta.
                const int64_t tamanhos[] = {4, 12, 30, 46, 500, 9000, 12596, 70000};
                passos.push_back({Passo::Le, tamanhos[gerador() % 8]});
            } else if (sorteio < 8) {
                passos.push_back({Passo::Vai, static_cast<int64_t>(gerador() % (total + 50))});
            } else if (sorteio < 9) {
                passos.push_back(
                    {Passo::Vai, static_cast<int64_t>(gerador() % 4000) - 2000, Origem::Atual});
            } else {
                passos.push_back(
                    {Passo::Vai, -static_cast<int64_t>(gerador() % 5000), Origem::Fim});
            }
        }
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        Confere(passos);
    }
}

TEST_F(LeituraComBuffer, DescartaDepoisDeReabrirLeDoArquivoNovo) {
    plataforma::Arquivo f = Abre();
    TBufferDeLeitura buffer;
    TFonteArquivo fonte(f, &buffer);
    uint8_t a[4];
    LeRegistro(fonte, a, 4, nome);
    EXPECT_EQ(0, std::memcmp(a, conteudo.data(), 4));

    // Outro arquivo no mesmo objeto, como na troca de disco.
    GravaArquivoInteiro(pasta / "outro.bin", "WXYZ1234");
    f.Fecha();
    ASSERT_EQ(0u, plataforma::Arquivo::Abre(
                      pasta.Programa() + u"\\outro.bin", plataforma::Acesso::Leitura,
                      plataforma::Compartilhamento::Leitura, plataforma::Criacao::SoExistente, f));
    buffer.Descarta();
    LeRegistro(fonte, a, 4, nome);
    EXPECT_EQ("WXYZ", std::string(a, a + 4));

    // Fechado: erro de handle inválido, como sem buffer.
    f.Fecha();
    uint32_t lidos = 0;
    EXPECT_EQ(6u, fonte.Le(a, 4, lidos));
    EXPECT_EQ(6u, fonte.Posiciona(0, Origem::Inicio));
}

}  // namespace

// Criptografia tradicional: chaves, decifração, conferência da senha.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "zip/Criptografia.h"

namespace {

std::vector<uint8_t> DeHex(const std::string& hex) {
    std::vector<uint8_t> r;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        r.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return r;
}

TCriptoHeader Cabecalho(const std::vector<uint8_t>& bytes) {
    TCriptoHeader h{};
    std::copy(bytes.begin(), bytes.begin() + 12, h.begin());
    return h;
}

// Membro guardado sem compressão, cifrado por outro compactador com a senha "ação"
// (bytes 61 E7 E3 6F), flags 9, hora DOS 0x210B: 12 bytes de cabeçalho e depois o
// texto "conteudo de teste\n".
const std::string kMembroCifrado = "3ca50d351755e7b240bc964b30ce41cd12b37dd2bca81ff2abce977f7ace";
constexpr uint16_t kHoraDoMembro = 0x210B;

}  // namespace

TEST(TZIPCripto, SenhaVaziaDeixaAsChavesIniciais) {
    TZIPCripto c("");
    EXPECT_EQ(c.keys[0], 0x12345678u);
    EXPECT_EQ(c.keys[1], 0x23456789u);
    EXPECT_EQ(c.keys[2], 0x34567890u);
}

// Vetores calculados por uma implementação independente (a do Python): os bytes
// 00..0F decifrados com cada senha.
TEST(TZIPCripto, DecifraComoAImplementacaoDeReferencia) {
    struct Caso {
        std::string senha;
        std::string esperadoHex;
    };
    const Caso casos[] = {
        {"", "abda457db672ba2dadf6e40828c568e8"},
        {"senha", "3dc4d67e1b897a535b3342434b793394"},
        {"a\xe7\xe3o", "b36fab63a4bec05ce47603c475c1ff4b"},
    };
    for (const auto& caso : casos) {
        std::vector<uint8_t> buf(16);
        for (int i = 0; i < 16; ++i) {
            buf[i] = static_cast<uint8_t>(i);
        }
        TZIPCripto c(caso.senha);
        c.DescriptografaBuffer(buf.data(), buf.size());
        EXPECT_EQ(buf, DeHex(caso.esperadoHex)) << "senha de " << caso.senha.size() << " bytes";
    }
}

TEST(TZIPCripto, DecifrarEmPedacosIgualADecifrarDeUmaVez) {
    std::vector<uint8_t> original(1000);
    for (size_t i = 0; i < original.size(); ++i) {
        original[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    auto inteiro = original;
    TZIPCripto a("k");
    a.DescriptografaBuffer(inteiro.data(), inteiro.size());
    for (size_t corte : {size_t{1}, size_t{31}, size_t{999}}) {
        auto pedacos = original;
        TZIPCripto b("k");
        b.DescriptografaBuffer(pedacos.data(), corte);
        b.DescriptografaBuffer(pedacos.data() + corte, pedacos.size() - corte);
        EXPECT_EQ(pedacos, inteiro) << "corte em " << corte;
    }
}

TEST(TZIPCripto, EncodeEDecodeSaoInversos) {
    TZIPCripto cifra("x"), decifra("x");
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(decifra.Decode(cifra.Encode(static_cast<uint8_t>(b))), b);
    }
}

TEST(TZIPCripto, SenhaLargaAcentuadaVaiParaAPaginaAnsi) {
    TZIPCripto c = TZIPCripto::DeSenhaLarga(u"ação");
    EXPECT_EQ(c.password, std::string("a\xe7\xe3o"));
    EXPECT_EQ(c.keys, TZIPCripto("a\xe7\xe3o").keys);
}

TEST(TZIPCripto, CabecalhoDecifradoTerminaNoByteAltoDaHora) {
    auto membro = DeHex(kMembroCifrado);
    TZIPCripto c = TZIPCripto::DeSenhaLarga(u"ação");
    EXPECT_EQ(c.DescriptografaHeader(Cabecalho(membro)), kHoraDoMembro >> 8);
    // A mesma instância segue para os dados.
    std::vector<uint8_t> dados(membro.begin() + 12, membro.end());
    c.DescriptografaBuffer(dados.data(), dados.size());
    EXPECT_EQ(std::string(dados.begin(), dados.end()), "conteudo de teste\n");
}

TEST(VerificaSenha, SoASenhaCertaPassa) {
    const auto membro = DeHex(kMembroCifrado);
    const uint8_t esperado = ByteDeVerificacao(9, 0, kHoraDoMembro);
    {
        TZIPCripto certa = TZIPCripto::DeSenhaLarga(u"ação");
        EXPECT_NO_THROW(VerificaSenha(certa, Cabecalho(membro), esperado));
    }
    // Sem acento, outra caixa, vazia e a mesma em UTF-8: todas recusadas.
    for (const WideString& errada :
         {WideString(u"acao"), WideString(u"AÇÃO"), WideString(), WideString(u"aÃ§Ã£o")}) {
        TZIPCripto c = TZIPCripto::DeSenhaLarga(errada);
        try {
            VerificaSenha(c, Cabecalho(membro), esperado);
            ADD_FAILURE() << "senha errada aceita: " << texto::ParaUtf8(errada);
        } catch (const EDCLPassword& e) {
            EXPECT_EQ(e.Message(), u"Senha incorreta.");
        }
    }
}

TEST(ByteDeVerificacao, HoraComBit3ECrcSemEle) {
    EXPECT_EQ(ByteDeVerificacao(0x8, 0xAABBCCDD, 0x1234), 0x12);
    EXPECT_EQ(ByteDeVerificacao(0x9, 0xAABBCCDD, 0x1234), 0x12);
    EXPECT_EQ(ByteDeVerificacao(0x1, 0xAABBCCDD, 0x1234), 0xAA);
}

// Um arquivo cifrado agora pelo compactador do sistema (quando instalado), com a
// senha acentuada em Windows-1252 (octal no printf do sh).
TEST(TZIPCripto, DecifraMembroDoCompactadorDoSistema) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "zip não instalado";
    }
    PastaDeTeste pasta;
    const std::string texto(5000, 'k');
    GravaArquivoInteiro(pasta / "t.txt", texto);
    const std::string cmd = "cd '" + pasta.Nativa().string() +
                            "' && zip -q -0 -P \"$(printf 'p\\352ssego')\" t.zip t.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string zip = LeArquivoInteiro(pasta / "t.zip");
    ASSERT_GT(zip.size(), 30u);
    auto u16 = [&](size_t o) {
        return static_cast<uint16_t>(static_cast<uint8_t>(zip[o]) | static_cast<uint8_t>(zip[o + 1])
                                                                        << 8);
    };
    auto u32 = [&](size_t o) { return static_cast<uint32_t>(u16(o) | u16(o + 2) << 16); };
    const uint16_t flags = u16(6), hora = u16(10);
    const uint32_t crc = u32(14);
    const size_t inicio = 30 + u16(26) + u16(28);
    std::vector<uint8_t> dados(zip.begin() + inicio, zip.begin() + inicio + 12 + texto.size());
    TZIPCripto c = TZIPCripto::DeSenhaLarga(u"pêssego");
    ASSERT_NO_THROW(VerificaSenha(c, Cabecalho(dados), ByteDeVerificacao(flags, crc, hora)));
    c.DescriptografaBuffer(dados.data() + 12, texto.size());
    EXPECT_EQ(std::string(dados.begin() + 12, dados.end()), texto);
}

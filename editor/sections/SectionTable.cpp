/*
 * Holds the contents of the parameter sections as constant data, along with the width weight of
 * each kind of control. ParameterSections::build reads the table from top to bottom: an entry's
 * row decides which line of panels it joins, its place among entries of that row decides its
 * position from left to right, and its control list does the same inside the panel. Adding or
 * moving a control is therefore an edit to the table, while a new kind also needs a weight here
 * and a case in build.
 */
#include "SectionTable.h"

namespace sections
{
// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. It stores bare pointers to string literals, which last just as long; a pointer into a
// temporary string would dangle. Ids have to be unique across the table, because the id map holds
// one component per id and a later control would replace an earlier one. Choice texts are absent
// on purpose of the lookup: build fetches them by id through choicesFor, so a choice's id must
// match a parameter definition.
const std::vector<SectionDef>& sectionTable()
{
    // Fields are filled by position: title, row, accent and controls for a section, then kind, id,
    // label and tooltip for a control. The last three are all plain text pointers, so swapping two
    // of them still compiles. Rows count from 0, and row 0 gets the short first line of the
    // layout. Accents need their leading ff, as an alpha of 00 would make the section title
    // invisible. Titles are also spoken: "LFO" and "CUTOFF" join to "LFO CUTOFF", which keeps it
    // distinct from "FILTER CUTOFF".
    static const std::vector<SectionDef> table{
        {"EASY",
         0,
         0xffc8a24a,
         {
             {ControlKind::knob, "easy_bright", "BRIGHT",
              "明るさ。右で明るく、左でこもった音に（CUTOFF の上に掛かる・0% で元どおり）"},
             {ControlKind::knob, "easy_attack", "ATTACK",
              "立ち上がり。右でふわっと始まる、左でパキッと始まる（AMP と FILTER の A に掛かる）"},
             {ControlKind::knob, "easy_length", "LENGTH",
              "余韻。右で長く、左で短く（AMP の R に掛かる。消えていく音は D にも）"},
             {ControlKind::knob, "easy_space", "SPACE", "広がり。右で響きと広がりを足す、左で乾いた音に"},
         }},
        {"PITCH ENV",
         0,
         0xffe9608e,
         {
             {ControlKind::knob, "pitch_env", "AMOUNT",
              "鳴らした瞬間の音程のずれ（半音）。+ で上から下りてくる（キック・レーザー）、- で下から上がる"},
             {ControlKind::knob, "pitch_env_time", "TIME", "元の音程に戻るまでの時間"},
         }},
        {"ARP",
         0,
         0xff45c0b0,
         {
             {ControlKind::toggle, "arp_on", "ARP",
              "アルペジエーター。和音を押すと、テンポに合わせて1音ずつ自動で刻む"},
             {ControlKind::choice, "arp_mode", "MODE",
              "刻む順番：Up＝下から上／Down＝上から下／Up/Down＝往復／Random＝ばらばら／As played＝押した順"},
             {ControlKind::choice, "arp_rate", "RATE", "刻みの速さ（曲のテンポに合わせる。T＝3連）"},
             {ControlKind::choice, "arp_octaves", "OCT", "何オクターブ分くり返すか"},
             {ControlKind::knob, "arp_gate", "GATE", "1音の長さ（100% で次の音とつながる）"},
             {ControlKind::arpDisplay, "", "", ""},
         }},
        {"OSC 1",
         1,
         0xff8b7bf0,
         {
             {ControlKind::choice, "osc1_wave", "WAVE",
              "波の形。Saw＝明るく太い／Square＝中が抜けた音（PW "
              "で変わる）／Triangle＝柔らかい／Sine＝丸い（倍音なし）"},
             {ControlKind::knob, "osc1_semi", "SEMI", "音程を半音でずらす（12 で1オクターブ上）"},
             {ControlKind::knob, "osc1_fine", "FINE",
              "音程を細かくずらす（セント）。OSC 2 を少しずらすと厚みが出る"},
             {ControlKind::knob, "osc1_level", "LEVEL", "OSC 1 の大きさ"},
         }},
        {"OSC 2",
         1,
         0xff4a90e2,
         {
             {ControlKind::choice, "osc2_wave", "WAVE",
              "波の形。Saw＝明るく太い／Square＝中が抜けた音（PW "
              "で変わる）／Triangle＝柔らかい／Sine＝丸い（倍音なし）"},
             {ControlKind::knob, "osc2_semi", "SEMI", "音程を半音でずらす（12 で1オクターブ上）"},
             {ControlKind::knob, "osc2_fine", "FINE",
              "音程を細かくずらす（セント）。OSC 2 を少しずらすと厚みが出る"},
             {ControlKind::knob, "osc2_level", "LEVEL", "OSC 2 の大きさ（0% なら OSC 2 は鳴らない）"},
         }},
        {"MIX",
         1,
         0xff33c1c9,
         {
             {ControlKind::knob, "pulse_width", "PW",
              "パルス幅（WAVE が Square のときだけ効く）。50% から離すと細く鼻にかかった音"},
             {ControlKind::knob, "sub_level", "SUB", "OSC 1 の1オクターブ下のサイン波。低音の土台"},
             {ControlKind::knob, "noise_level", "NOISE", "ザーッという音を混ぜる（息・風・打楽器の頭）"},
         }},
        {"UNISON",
         1,
         0xffc069e0,
         {
             {ControlKind::choice, "unison", "VOICES", "同じ音を何本重ねるか。多いほど厚く広い"},
             {ControlKind::knob, "unison_detune", "DETUNE",
              "重ねた音の音程を互いにずらす量（セント）。大きいほどうねる"},
             {ControlKind::knob, "unison_width", "WIDTH", "重ねた音を左右にどれだけ広げるか"},
         }},
        {"FILTER",
         2,
         0xffe0a13a,
         {
             {ControlKind::choice, "filter_type", "TYPE",
              "LP＝高い音を削る（24 は急・12 はなだらか）／HP＝低い音を削る／BP＝真ん中だけ残す"},
             {ControlKind::knob, "cutoff", "CUTOFF", "どこから削るか。下げるほどこもった音"},
             {ControlKind::knob, "resonance", "RESO",
              "削り始めの所を強調する。上げるとクセのある「ミョーン」とした音"},
             {ControlKind::knob, "filter_env", "ENV",
              "FILTER ENV でカットオフを動かす量（半音）。プラックやブラスの「パッ」はここ"},
             {ControlKind::knob, "key_track", "KEY", "高い音ほどカットオフを上げる（100% で鍵盤どおり）"},
             {ControlKind::knob, "vel_cutoff", "VEL", "強く弾くほど明るく（半音）"},
         }},
        {"FILTER ENV",
         2,
         0xffe0a13a,
         {
             {ControlKind::knob, "f_attack", "A", "カットオフが開ききるまでの時間"},
             {ControlKind::knob, "f_decay", "D", "開いたところから SUSTAIN まで戻る時間"},
             {ControlKind::knob, "f_sustain", "S", "押している間のカットオフの開き具合"},
             {ControlKind::knob, "f_release", "R", "離してから戻る時間"},
         }},
        {"AMP ENV",
         2,
         0xff4fbf6b,
         {
             {ControlKind::knob, "a_attack", "A",
              "押してから最大の大きさになるまでの時間。長いとふわっと始まる"},
             {ControlKind::knob, "a_decay", "D", "最大から SUSTAIN まで下がる時間"},
             {ControlKind::knob, "a_sustain", "S",
              "押している間の大きさ。0% にすると押していても消える（プラック）"},
             {ControlKind::knob, "a_release", "R", "離してから消えるまでの時間"},
             {ControlKind::knob, "vel_amp", "VEL", "強く弾くほど大きく（0% でいつも同じ大きさ）"},
             {ControlKind::knob, "amp_gain", "GAIN",
              "このプリセットの音量（プリセットに保存される）。曲の中での音量は OUTPUT の VOLUME で"},
         }},
        {"LFO",
         3,
         0xffa9cf4a,
         {
             {ControlKind::choice, "lfo_wave", "WAVE", "揺らし方の形。S&H はランダムに飛ぶ"},
             {ControlKind::knob, "lfo_rate", "RATE", "揺れの速さ"},
             {ControlKind::knob, "lfo_pitch", "PITCH", "音程を揺らす深さ（ビブラート・セント）"},
             {ControlKind::knob, "lfo_cutoff", "CUTOFF",
              "カットオフを揺らす深さ（半音）。ワウワウ・ウォブル"},
         }},
        {"VOICE",
         3,
         0xff9aa6b8,
         {
             {ControlKind::choice, "play_mode", "MODE",
              "Poly＝和音／Mono＝1音（押すたびに頭から）／Legato＝1音（つないで弾くと頭から鳴らさない）"},
             {ControlKind::knob, "glide", "GLIDE", "前の音から滑らかに移る時間（Mono / Legato のとき）"},
             {ControlKind::knob, "bend_range", "BEND", "ピッチベンドの幅（半音）"},
             {ControlKind::knob, "wheel_vibrato", "WHEEL",
              "モジュレーションホイールを上げきったときのビブラートの深さ"},
         }},
        {"CHORUS",
         3,
         0xffc069e0,
         {
             {ControlKind::knob, "chorus_mix", "MIX", "コーラスの量。音を揺らして左右に広げる"},
             {ControlKind::knob, "chorus_rate", "RATE", "揺れの速さ"},
             {ControlKind::knob, "chorus_depth", "DEPTH", "揺れの深さ"},
         }},
        {"DELAY",
         3,
         0xff33c1c9,
         {
             {ControlKind::choice, "delay_time", "TIME",
              "やまびこの間隔。曲のテンポに合わせる（T＝3連・D＝付点）"},
             {ControlKind::knob, "delay_mix", "MIX", "やまびこの大きさ"},
             {ControlKind::knob, "delay_feedback", "FDBK", "やまびこが何回くり返すか"},
         }},
        {"REVERB",
         3,
         0xff4a90e2,
         {
             {ControlKind::knob, "reverb_mix", "MIX", "部屋の響きの量"},
             {ControlKind::knob, "reverb_size", "SIZE", "部屋の広さ（響きの長さ）"},
         }},
        {"OUTPUT",
         3,
         0xffe9608e,
         {
             {ControlKind::knob, "volume", "VOLUME", "全体の音量（プリセットを変えても変わらない）"},
         }},
    };
    return table;
}

// Kept apart from the table so that build does not create a panel or a slot for it. Its fields
// have the same meaning as in a table entry, so its id and texts can be passed to makeChoiceCell,
// with the choices looked up by choicesFor.
const ControlDef& octaveControl()
{
    static const ControlDef def{ControlKind::choice, "octave", "OCTAVE",
                                "鍵盤の高さを1オクターブ単位で上げ下げする（MIDI "
                                "キーボードにも効く。プリセットを変えても変わらない）"};
    return def;
}

// Weights matter only in relation to the others in the same row. Row 0 adds up to 4 for EASY, 2
// for PITCH ENV and 9.2 for ARP, so ARP gets 9.2 / 15.2, about 61% of the width left after margins
// and gaps. Changing one weight therefore resizes every panel in each row that uses that kind.
float weightFor(ControlKind kind) noexcept
{
    switch (kind)
    {
    case ControlKind::knob:
        return 1.0f;
    case ControlKind::choice:
        return 1.3f;
    case ControlKind::toggle:
        return 0.9f;
    // Counted even when no display is passed to build, so the ARP panel keeps its total of 0.9 + 3
    // × 1.3 + 1 + 3.4 = 9.2.
    case ControlKind::arpDisplay:
        return 3.4f;
    }
    // Reached only by a value outside the listed kinds, which is then sized like a knob. As the
    // switch has no default, compilers that check enum switches can warn when a new kind lacks a
    // case.
    return 1.0f;
}
} // namespace sections

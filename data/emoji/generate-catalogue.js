// Writes the emoji picker's catalogue from the pinned emoji set:
//
//   node generate-catalogue.js <node_modules> <attribution file> <output folder>
//
// The output folder receives emoji.json (categories, each an array of {code, char, name, keywords, types}) and
// emoji.qrc, the resource list of the catalogue, of one Twemoji SVG per code ("emojiSvgs/<code>.svg") and of the
// artwork's licences, under the prefix "/data/emoji". Files are rewritten only when their content changed.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, attribution, output] = process.argv.slice(2);
if (!modules || !attribution || !output) {
    console.error('usage: node generate-catalogue.js <node_modules> <attribution file> <output folder>');
    process.exit(1);
}

const pictures = path.join(modules, '@twemoji', 'svg');
const dataFolder = path.join(modules, 'emojibase-data');
const data = JSON.parse(fs.readFileSync(path.join(dataFolder, 'en', 'data.json'), 'utf8'));

const categories = ['Smileys & Emotion', 'People & Body', 'Component', 'Animals & Nature', 'Food & Drink',
    'Travel & Places', 'Activities', 'Objects', 'Symbols', 'Flags'];
const componentGroup = 2;

// The fully qualified text: emojibase writes a single text-default code point without its U+FE0F.
function qualified(item) {
    const points = [...item.emoji].map((c) => c.codePointAt(0));
    if (points.length === 1 && item.type === 0)
        points.push(0xfe0f);
    return String.fromCodePoint(...points);
}

// Twemoji names a picture by its lower-case code points without leading zeros, mostly without U+FE0F.
function artwork(text) {
    const points = [...text].map((c) => c.codePointAt(0).toString(16));
    for (const candidate of [points, points.filter((p) => p !== 'fe0f')]) {
        const code = candidate.join('-');
        if (fs.existsSync(path.join(pictures, code + '.svg')))
            return code;
    }
    return null;
}

// One tone for the whole emoji: a number, or the same tone for every person of it.
function singleTone(skin) {
    if (typeof skin.tone === 'number')
        return skin.tone;
    if (Array.isArray(skin.tone) && skin.tone.every((tone) => tone === skin.tone[0]))
        return skin.tone[0];
    return 0;
}

const catalogue = {};
for (const name of categories)
    catalogue[name] = [];
const codes = new Set();
let missing = 0;
for (const item of [...data].sort((a, b) => a.order - b.order)) {
    if (item.group === undefined || !categories[item.group])
        continue;
    const text = qualified(item);
    const code = artwork(text);
    if (!code) {
        ++missing;
        continue;
    }
    const emoji = {code: code, char: text, name: item.label};
    if (item.group !== componentGroup) {
        const keywords = [...(item.tags || [])];
        if (!keywords.includes(item.label))
            keywords.push(item.label);
        emoji.keywords = keywords;
    }
    const tones = [];
    for (const skin of item.skins || []) {
        const tone = singleTone(skin);
        const toned = tone >= 1 && tone <= 5 ? artwork(qualified(skin)) : null;
        if (toned && !tones[tone - 1])
            tones[tone - 1] = toned;
    }
    if (tones.length === 5 && tones.every(Boolean))
        emoji.types = tones;
    codes.add(emoji.code);
    for (const toned of emoji.types || [])
        codes.add(toned);
    catalogue[categories[item.group]].push(emoji);
}

function writeIfChanged(file, content) {
    if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === content)
        return;
    fs.writeFileSync(file + '.tmp', content);
    fs.renameSync(file + '.tmp', file);
}

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
fs.mkdirSync(output, {recursive: true});
writeIfChanged(path.join(output, 'emoji.json'), JSON.stringify(catalogue));
const lines = ['<RCC>', '  <qresource prefix="/data/emoji">', '    <file>emoji.json</file>'];
const licences = [['twemoji-artwork.txt', path.resolve(attribution)],
    ['twemoji-svg.txt', path.join(pictures, 'license')], ['emojibase-data.txt', path.join(dataFolder, 'LICENSE')]];
for (const [alias, file] of licences)
    lines.push(`    <file alias="licenses/${alias}">${escape(path.resolve(file))}</file>`);
for (const code of [...codes].sort())
    lines.push(`    <file alias="emojiSvgs/${code}.svg">${escape(path.resolve(pictures, code + '.svg'))}</file>`);
lines.push('  </qresource>', '</RCC>', '');
writeIfChanged(path.join(output, 'emoji.qrc'), lines.join('\n'));

const counts = categories.map((name) => `${name} ${catalogue[name].length}`).join(', ');
console.log(`emoji catalogue: ${counts}; ${codes.size} images; ${missing} without artwork left out`);

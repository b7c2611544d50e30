// The in-page player of an album page. The page works without it: every song
// stays a plain link to its file. With it, a click on a song plays it here, the
// next song follows when one ends, and the system's media keys and keyboard
// (space, left and right arrows) control it. ASCII only: the pages declare no
// character set.
(function () {
    'use strict';
    var audio = document.getElementById('musalbum-player');
    if (!audio || !audio.play)
        return;

    // The song links: the first data-songs links after the player, in page order.
    var count = parseInt(audio.getAttribute('data-songs'), 10) || 0;
    var songs = [];
    var links = document.getElementsByTagName('a');
    for (var i = 0; i < links.length && songs.length < count; i++) {
        if (audio.compareDocumentPosition(links[i]) & Node.DOCUMENT_POSITION_FOLLOWING)
            songs.push(links[i]);
    }
    if (songs.length === 0)
        return;

    var artist = audio.getAttribute('data-artist') || '';
    var heading = document.getElementsByTagName('h1')[0];
    var album = heading ? heading.textContent.trim() : '';
    var cover = null;
    for (var j = 0; j < document.images.length; j++) {
        if (document.images[j].compareDocumentPosition(audio) & Node.DOCUMENT_POSITION_FOLLOWING) {
            cover = document.images[j].src;
            break;
        }
    }
    var current = 0;

    var style = document.createElement('style');
    style.textContent =
        '.musalbum-bar{margin:0.5em 0;white-space:nowrap}' +
        '.musalbum-bar audio{vertical-align:middle;max-width:70%}' +
        '.musalbum-bar button{vertical-align:middle;min-width:2.5em}' +
        'a.musalbum-playing{font-weight:bold}' +
        'a.musalbum-playing::before{content:"\\25B6\\00A0"}';
    document.head.appendChild(style);

    // The page may name the buttons in its language; the triangles alone say nothing
    // to a screen reader.
    function button(text, label, action) {
        var b = document.createElement('button');
        b.type = 'button';
        b.textContent = text;
        if (label) {
            b.setAttribute('aria-label', label);
            b.title = label;
        }
        b.addEventListener('click', action);
        return b;
    }
    var bar = document.createElement('div');
    bar.className = 'musalbum-bar';
    audio.parentNode.insertBefore(bar, audio);
    bar.appendChild(button('\u25C0\u25C0', audio.getAttribute('data-previous'), previous));
    bar.appendChild(audio);
    bar.appendChild(button('\u25B6\u25B6', audio.getAttribute('data-next'), next));
    audio.hidden = false;

    function title(i) {
        return songs[i].textContent.replace(/^\s*\d+\.\s/, '').trim();
    }

    function mark(i) {
        for (var k = 0; k < songs.length; k++) {
            songs[k].classList.toggle('musalbum-playing', k === i);
            if (k === i)
                songs[k].setAttribute('aria-current', 'true');
            else
                songs[k].removeAttribute('aria-current');
        }
    }

    function describe() {
        if (!('mediaSession' in navigator) || typeof MediaMetadata === 'undefined')
            return;
        var data = { title: title(current), artist: artist, album: album };
        if (cover)
            data.artwork = [{ src: cover }];
        navigator.mediaSession.metadata = new MediaMetadata(data);
    }

    // Loads song i without playing it.
    function load(i) {
        current = i;
        audio.src = songs[i].href;
    }

    function play(i) {
        if (i < 0 || i >= songs.length)
            return;
        load(i);
        resume();
    }

    function resume() {
        var started = audio.play();
        if (started && started.catch)
            started.catch(function () {});
    }

    function toggle() {
        if (audio.paused)
            resume();
        else
            audio.pause();
    }

    function next() {
        if (current + 1 < songs.length)
            play(current + 1);
    }

    // Back to the start of the song, or to the one before when it has just begun.
    function previous() {
        if (audio.currentTime > 3 || current === 0)
            audio.currentTime = 0;
        else
            play(current - 1);
    }

    songs.forEach(function (link, i) {
        link.addEventListener('click', function (e) {
            // Other buttons and modifier keys keep the link's own meaning.
            if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey)
                return;
            e.preventDefault();
            if (i === current && audio.currentSrc)
                toggle();
            else
                play(i);
        });
    });

    audio.addEventListener('play', function () {
        mark(current);
        describe();
    });
    audio.addEventListener('ended', function () {
        if (current + 1 < songs.length)
            play(current + 1);
    });

    document.addEventListener('keydown', function (e) {
        if (e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey)
            return;
        var t = e.target;
        if (t === audio || (t && (/^(INPUT|TEXTAREA|SELECT|BUTTON)$/.test(t.tagName) || t.isContentEditable)))
            return;
        if (e.key === ' ' || e.key === 'Spacebar')
            toggle();
        else if (e.key === 'ArrowRight')
            next();
        else if (e.key === 'ArrowLeft')
            previous();
        else
            return;
        e.preventDefault();
    });

    if ('mediaSession' in navigator) {
        var actions = { play: resume, pause: function () { audio.pause(); },
                        previoustrack: previous, nexttrack: next };
        Object.keys(actions).forEach(function (name) {
            try {
                navigator.mediaSession.setActionHandler(name, actions[name]);
            } catch (err) {
                // An action this browser does not know.
            }
        });
    }

    // "Play all" plays the album here; without this script it opens the playlist.
    var playAll = document.querySelector ? document.querySelector('a.musalbum-play-all') : null;
    if (playAll) {
        playAll.addEventListener('click', function (e) {
            if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey)
                return;
            e.preventDefault();
            play(0);
        });
    }

    // The player's own play button starts with the first song.
    load(0);
})();
